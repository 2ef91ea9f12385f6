/*
 * Loads the three settings from the DEFAULT section of the settings file, decoding Windows-1254
 * text and trimming it. An empty text or an invalid port is replaced by its default. ParsePortText
 * is also used by the setup dialog.
 */
#include "shell/Settings.h"

#include "common/Cp1254.h"
#include "common/PathGlobals.h"
#include "common/ProfileFile.h"
#include "common/TextOps.h"

#include <charconv>
#include <string>

int ProxyPort = 0;
QString ProxyServer;
QString BagKurWeb;

const int DefaultProxyPort = 8080;
const char* const DefaultProxyServer = "localhost";
const char* const DefaultBagKurWeb = "http://recete.bagkur.gov.tr/BEOS/prog.html";

namespace {

// Values longer than 2047 characters are cut before decoding.
constexpr std::size_t MaxValue = 2047;

QString ReadSetting(const char* key, const char* fallback)
{
    const std::string value = ReadProfileString(IniFileName, "DEFAULT", key, fallback);
    return FromCp1254(std::string_view(value).substr(0, MaxValue));
}

} // namespace

int ParsePortText(std::string_view text, int fallback)
{
    std::string_view digits = text;
    // from_chars does not accept a leading '+', so it is dropped first; '+-' stays invalid.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-') {
            return fallback;
        }
    }
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Empty text, overflow or trailing characters such as '80a' give fallback.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return fallback;
    }
    return value;
}

void LoadSettings()
{
    // The port text is turned back into Windows-1254 bytes for ParsePortText.
    const std::string port = ToCp1254(ReadSetting("ProxyPort", "8080"));
    ProxyPort = ParsePortText(port, DefaultProxyPort);
    ProxyServer = TrimBlanksAndControls(ReadSetting("ProxyServer", DefaultProxyServer));
    BagKurWeb = TrimBlanksAndControls(ReadSetting("BagKurWeb", DefaultBagKurWeb));
    if (ProxyServer.isEmpty()) {
        ProxyServer = QString::fromLatin1(DefaultProxyServer);
    }
    if (BagKurWeb.isEmpty()) {
        BagKurWeb = QString::fromLatin1(DefaultBagKurWeb);
    }
}

#include "shell/Settings.h"

#include "common/Cp1254.h"
#include "common/PathGlobals.h"
#include "common/ProfileFile.h"

#include <charconv>
#include <string>

int ProxyPort = 0;
QString ProxyServer;
QString BagKurWeb;

const int DefaultProxyPort = 8080;
const char* const DefaultProxyServer = "localhost";
const char* const DefaultBagKurWeb = "http://recete.bagkur.gov.tr/BEOS/prog.html";

namespace {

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
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-') {
            return fallback;
        }
    }
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) {
        return fallback;
    }
    return value;
}

QString TrimSetting(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 0x20) {
        ++first;
    }
    while (last > first && text.at(last - 1).unicode() <= 0x20) {
        --last;
    }
    return text.mid(first, last - first);
}

void LoadSettings()
{
    const std::string port = ToCp1254(ReadSetting("ProxyPort", "8080"));
    ProxyPort = ParsePortText(port, DefaultProxyPort);
    ProxyServer = TrimSetting(ReadSetting("ProxyServer", DefaultProxyServer));
    BagKurWeb = TrimSetting(ReadSetting("BagKurWeb", DefaultBagKurWeb));
    if (ProxyServer.isEmpty()) {
        ProxyServer = QString::fromLatin1(DefaultProxyServer);
    }
    if (BagKurWeb.isEmpty()) {
        BagKurWeb = QString::fromLatin1(DefaultBagKurWeb);
    }
}

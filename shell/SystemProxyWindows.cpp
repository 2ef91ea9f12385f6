// The per-user Internet settings of Windows: the registry values and WinINet's two options.
// Compiled only on Windows (and, when a mingw-w64 cross compiler is present, by a test that
// keeps it compiling).

#include <windows.h>
#include <wininet.h>

#include <QString>
#include <stdexcept>
#include <string>

bool SwitchWindowsProxy(const QString& server, int port, bool enable)
{
    const std::string proxy = server.toLocal8Bit().toStdString() + ":" + std::to_string(port);
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER,
                        "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings", 0,
                        nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        return false; // nothing written, nothing sent
    }
    const auto setText = [key](const char* name, const std::string& value) {
        if (RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>(value.size() + 1)) != ERROR_SUCCESS) {
            throw std::runtime_error(std::string("Failed to set data for '") + name + "'");
        }
    };
    try {
        setText("ProxyOverride", "<local>");
        setText("ProxyServer", proxy);
        const DWORD on = enable ? 1 : 0;
        if (RegSetValueExA(key, "ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on),
                           sizeof on) != ERROR_SUCCESS) {
            throw std::runtime_error("Failed to set data for 'ProxyEnable'");
        }
    } catch (...) {
        RegCloseKey(key);
        throw;
    }
    char bypass[] = "";
    INTERNET_PROXY_INFO info{INTERNET_OPEN_TYPE_PROXY, proxy.c_str(), bypass};
    InternetSetOptionA(nullptr, INTERNET_OPTION_PROXY, &info, sizeof info);
    InternetSetOptionA(nullptr, INTERNET_OPTION_SETTINGS_CHANGED, nullptr, 0);
    RegCloseKey(key);
    return true;
}

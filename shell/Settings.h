#pragma once

#include <QString>
#include <string_view>

// The three settings, read once at start-up from section "DEFAULT" of the settings file and
// unchanged for the rest of the run.
extern int ProxyPort;       // port of our proxy, and of the system proxy setting
extern QString ProxyServer; // host under which this machine's browsers reach our proxy
extern QString BagKurWeb;   // the Bağ-Kur prescription-entry page

extern const int DefaultProxyPort;            // 8080
extern const char* const DefaultProxyServer;  // "localhost"
extern const char* const DefaultBagKurWeb;    // http://…/BEOS/prog.html

// Reads the settings from IniFileName.
void LoadSettings();

// A port text as the settings read it: a decimal integer (sign allowed, nothing else, no
// trimming); anything else gives fallback.
int ParsePortText(std::string_view text, int fallback);

#pragma once

#include <QString>

// Points this user's proxy setting at our proxy (enable) or switches its use off:
// - on Windows the per-user Internet settings in the registry and WinINet, for this process and
//   every other program that follows them;
// - on the Linux desktop the per-user proxy settings that desktop programs follow (GSettings
//   "org.gnome.system.proxy"); without that schema nothing happens;
// - for our own process, the embedded browser is told to use server:port for every address,
//   loopback included (before the first browser view exists).
void SwitchSystemProxy(const QString& server, int port, bool enable);

// The desktop backend alone: false when the schema or a key is missing (nothing changed).
bool SwitchDesktopProxy(const QString& server, int port, bool enable);

// The browser switches for our own process.
void SwitchOwnProcessProxy(const QString& server, int port, bool enable);

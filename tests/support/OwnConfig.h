#pragma once

#include <QByteArray>
#include <QString>

// A configuration directory of the test's own, so that the machine's desktop settings and the
// user's database password file are never touched.
namespace OwnConfig {

// This test process's directory, made on first use and removed at exit.
QString Dir();
// Points XDG_CONFIG_HOME at Dir() and GSettings at its keyfile backend; call in main before the
// application object exists.
void Use();

// The desktop proxy settings as GSettings' keyfile backend wrote them under configDir.
QByteArray DesktopProxyKeys(const QString& configDir = Dir());
// Writes the database password file the program reads under configDir (owner only, as it
// demands); RemoveDatabasePassword deletes it again.
void WriteDatabasePassword(const QByteArray& password, const QString& configDir = Dir());
void RemoveDatabasePassword(const QString& configDir = Dir());

} // namespace OwnConfig

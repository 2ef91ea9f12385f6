/*
 * Keeps one temporary configuration directory per process and points XDG_CONFIG_HOME and
 * GSettings' keyfile backend at it. The other functions read or write files under a given
 * directory, which defaults to that one.
 */
#include "support/OwnConfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace OwnConfig {

namespace {

QString PasswordFile(const QString& configDir)
{
    return QDir(configDir).filePath(QStringLiteral("bagkur-recete/database-password"));
}

} // namespace

QString Dir()
{
    // A function-local static, made on the first call and removed when the process exits.
    static QTemporaryDir dir;
    return dir.path();
}

void Use()
{
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir()));
    qputenv("GSETTINGS_BACKEND", "keyfile");
}

QByteArray DesktopProxyKeys(const QString& configDir)
{
    QFile file(QDir(configDir).filePath(QStringLiteral("glib-2.0/settings/keyfile")));
    // An absent or unreadable file gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteDatabasePassword(const QByteArray& password, const QString& configDir)
{
    QDir().mkpath(QDir(configDir).filePath(QStringLiteral("bagkur-recete")));
    QFile secret(PasswordFile(configDir));
    secret.open(QIODevice::WriteOnly);
    secret.write(password);
    secret.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
}

void RemoveDatabasePassword(const QString& configDir)
{
    QFile::remove(PasswordFile(configDir));
}

} // namespace OwnConfig

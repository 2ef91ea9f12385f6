/*
 * Works out where the database and its password file are, and fills DatabaseSettings from the
 * settings file and that password file. Path and user come from the profile file with defaults.
 * The password is taken only from a file that exists, that no one else may access, and that opens.
 * An empty optional means no message needs to be shown.
 */
#include "store/DatabaseSettings.h"

#include "common/Cp1254.h"
#include "common/PathGlobals.h"
#include "common/ProfileFile.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString DefaultDatabasePath()
{
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\DUREREV\\DATABASE\\ZOVADU_RUDOVU.FDB");
#else
    return ExeDir + QStringLiteral("DATABASE/ZOVADU_RUDOVU.FDB");
#endif
}

QString DefaultPasswordFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/bagkur-recete/database-password");
}

std::optional<QString> LoadDatabaseSettings(const QString& iniFileName,
                                            const QString& passwordFile,
                                            DatabaseSettings& settings)
{
    // The path is stored in the profile in code page 1254. It is decoded and then re-encoded to
    // the local file-name encoding for the client library.
    const QString path = FromCp1254(ReadProfileString(
        iniFileName, "DATABASE", "Path", ToCp1254(DefaultDatabasePath())));
    settings.Path = QFile::encodeName(path).toStdString();
    settings.User = ReadProfileString(iniFileName, "DATABASE", "User", "SYSDBA");
    // The password is cleared first, so every early return leaves it empty rather than holding an
    // earlier value.
    settings.Password.clear();

    QFile file(passwordFile);
    if (!file.exists()) {
        // A missing file is not an error: the connection goes without a password.
        return std::nullopt;
    }
#ifndef Q_OS_WIN
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther;
    // Any group or other permission bit causes a refusal. For example, mode 640 is refused and
    // mode 600 is accepted.
    if (file.permissions() & others) {
        return QStringLiteral("Veritabanı Parola Dosyasını Başka Kullanıcılar da Okuyabiliyor, "
                              "Kullanılmadı\r%1\rDosyanın İzinlerini 600 Yapınız (chmod 600)")
            .arg(QDir::toNativeSeparators(passwordFile));
    }
#endif
    if (!file.open(QIODevice::ReadOnly)) {
        return QStringLiteral("Veritabanı Parola Dosyası Okunamadı\r%1")
            .arg(QDir::toNativeSeparators(passwordFile));
    }
    QByteArray password = file.readAll();
    // Trailing line ends are removed, so a file saved as "secret\r\n" yields "secret".
    while (password.endsWith('\n') || password.endsWith('\r')) {
        password.chop(1);
    }
    settings.Password = password.toStdString();
    return std::nullopt;
}

#pragma once

#include <QString>
#include <optional>
#include <string>

// Where the pharmacy database is and who connects to it.
//
// "Path" and "User" live in section "DATABASE" of the settings file. The password is a secret
// and the settings file lies beside the program where every user can read it, so the password
// lives in a file of the user's own configuration directory that only this user may read; when
// there is none, no password is sent (the embedded engine needs none).
struct DatabaseSettings
{
    std::string Path; // as the client library takes it: a file, or host:path
    std::string User;
    std::string Password;
};

// On Windows the pharmacy's fixed path; elsewhere ExeDir + "DATABASE/ZOVADU_RUDOVU.FDB".
QString DefaultDatabasePath();

// <user configuration directory>/bagkur-recete/database-password
QString DefaultPasswordFile();

// Reads the settings. A password file that others may read is not used: the result is then a
// message saying so, and settings.Password stays empty.
std::optional<QString> LoadDatabaseSettings(const QString& iniFileName,
                                            const QString& passwordFile,
                                            DatabaseSettings& settings);

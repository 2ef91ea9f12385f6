#pragma once

#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>

// A port nobody listens on at the moment, and that the system does not hand out for port 0.
quint16 FreePort();

// The real program in a folder of its own: the binary and its animation copied there, and a
// settings file naming its proxy port, its database and, when given, the Bağ-Kur page. It runs
// with a configuration directory of its own, so its proxy switch and password file are its own.
class RunningProgram
{
public:
    RunningProgram(const QString& binary, const QByteArray& databasePath,
                   const QByteArray& bagKurWeb = {});
    ~RunningProgram();

    quint16 ProxyPort() const { return port_; }
    QString ConfigDir() const { return config_.path(); }

    // Writes the database password file the program reads (owner-only, as it demands).
    void SetDatabasePassword(const QByteArray& password);

    // Starts it with extra environment; true once its proxy accepts connections.
    bool Start(const QProcessEnvironment& extra = {});
    // SIGTERM, as the desktop sends at log-out; true when it then ended normally with code 0.
    bool Terminate();

    QProcess Process;

private:
    QTemporaryDir dir_;
    QTemporaryDir config_;
    quint16 port_;
};

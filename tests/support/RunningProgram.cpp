/*
 * Sets up a copy of the program in a private directory, with a settings file and a separate config
 * directory, and runs it as a child process. The proxy port is picked before the settings file is
 * written. Start waits until that port accepts connections, and Terminate reports how the process
 * ended. The destructor kills the process if it is still running.
 */
#include "support/RunningProgram.h"

#include "support/OwnConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <algorithm>
#include <csignal>

quint16 FreePort()
{
    // Below the range the system hands out for port 0: a test running beside this one that
    // listens or connects on port 0 cannot take it between this probe and its use.
    int below = 32768;
    QFile range(QStringLiteral("/proc/sys/net/ipv4/ip_local_port_range"));
    if (range.open(QIODevice::ReadOnly)) {
        // The file holds the low and high ends separated by a tab. The low end, clamped to
        // 12000–32768, bounds the pick, so "32768 60999" gives ports 10000 to 32767; an unparsable
        // value reads as 0 and clamps to 12000.
        below = std::clamp(range.readAll().split('\t').value(0).trimmed().toInt(), 12000, 32768);
    }
    for (;;) {
        const auto port = static_cast<quint16>(QRandomGenerator::global()->bounded(10000, below));
        QTcpServer probe;
        // The probe is closed when it leaves scope, so a port that bound is free again for the
        // program; failed binds simply draw again.
        if (probe.listen(QHostAddress::Any, port)) {
            return port;
        }
    }
}

RunningProgram::RunningProgram(const QString& binary, const QByteArray& databasePath,
                               const QByteArray& bagKurWeb)
    : port_(FreePort())
{
    const QString program = dir_.filePath("bagkur-recete");
    QFile::copy(binary, program);
    // Owner read and execute, so the copy can be started.
    QFile(program).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    QFile::copy(QFileInfo(binary).dir().filePath("DodaVA.Avi"), dir_.filePath("DodaVA.Avi"));
    QFile ini(dir_.filePath("ZIzud.Ini"));
    ini.open(QIODevice::WriteOnly);
    // Lines end in CR LF, and BagKurWeb is written only when given, inside the DEFAULT section.
    ini.write("[DEFAULT]\r\nProxyPort=" + QByteArray::number(port_) + "\r\n");
    if (!bagKurWeb.isEmpty()) {
        ini.write("BagKurWeb=" + bagKurWeb + "\r\n");
    }
    ini.write("[DATABASE]\r\nPath=" + databasePath + "\r\n");
}

RunningProgram::~RunningProgram()
{
    if (Process.state() != QProcess::NotRunning) {
        Process.kill();
        Process.waitForFinished(5000);
    }
}

void RunningProgram::SetDatabasePassword(const QByteArray& password)
{
    OwnConfig::WriteDatabasePassword(password, config_.path());
}

bool RunningProgram::Start(const QProcessEnvironment& extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config_.path());
    env.insert("GSETTINGS_BACKEND", "keyfile");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // TEMP points at the program's own directory, and extra is inserted last so a test can
    // override any of these.
    env.insert("TEMP", dir_.path());
    env.insert(extra);
    Process.setProcessEnvironment(env);
    Process.setProcessChannelMode(QProcess::ForwardedChannels);
    Process.start(dir_.filePath("bagkur-recete"), {});
    if (!Process.waitForStarted()) {
        return false;
    }
    QTcpSocket probe;
    return QTest::qWaitFor(
        [&] {
            // Each poll drops the previous attempt, reconnects and waits up to 200 ms. A process
            // that has exited never counts as ready, and qWaitFor gives up after 20 s.
            probe.abort();
            probe.connectToHost(QHostAddress::LocalHost, port_);
            return Process.state() == QProcess::Running && probe.waitForConnected(200);
        },
        20000);
}

bool RunningProgram::Terminate()
{
    ::kill(static_cast<pid_t>(Process.processId()), SIGTERM);
    if (!Process.waitForFinished(15000)) {
        qWarning("the program did not end within 15 s of SIGTERM; where its threads are:");
        // What it waits for, when a debugger is at hand: the one clue a hang leaves.
        QProcess::execute(QStringLiteral("gdb"),
                          {QStringLiteral("-batch"), QStringLiteral("-p"),
                           QString::number(Process.processId()), QStringLiteral("-ex"),
                           QStringLiteral("thread apply all bt 12")});
        return false;
    }
    if (Process.exitStatus() != QProcess::NormalExit || Process.exitCode() != 0) {
        qWarning("the program ended %s with code %d",
                 Process.exitStatus() == QProcess::NormalExit ? "normally" : "by a crash",
                 Process.exitCode());
        return false;
    }
    return true;
}

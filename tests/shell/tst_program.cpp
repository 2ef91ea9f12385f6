// The real program, started in a directory of its own with its own settings and database: a
// prescription sent through its proxy and confirmed by a local origin is stored; SIGTERM closes
// it as its close box does.

#include "DatabaseCreator.h"
#include "TrainingServer.h"
#include "SchemaSql.h"
#include "support/DatabaseFixture.h"
#include "support/Framing.h"
#include "support/Messages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void storesAConfirmedPrescriptionAndClosesOnSigterm();
    void survivesItsDatabaseServerStopping();
};

namespace {

// The program copied with its animation into dir, with a settings file naming port and path.
quint16 PrepareProgram(const QTemporaryDir& dir, const QByteArray& databasePath)
{
    QFile::copy(QStringLiteral(BAGKUR_PROGRAM), dir.filePath("bagkur-recete"));
    QFile(dir.filePath("bagkur-recete")).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    QFile::copy(QFileInfo(QStringLiteral(BAGKUR_PROGRAM)).dir().filePath("DodaVA.Avi"),
                dir.filePath("DodaVA.Avi"));
    QTcpServer probe;
    probe.listen(QHostAddress::Any, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    QFile ini(dir.filePath("ZIzud.Ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[DEFAULT]\r\nProxyPort=" + QByteArray::number(port) + "\r\n[DATABASE]\r\nPath=" +
              databasePath + "\r\n");
    return port;
}

// Starts the program in dir with its own configuration directory; true once its proxy listens.
bool StartProgram(QProcess& program, const QTemporaryDir& dir, const QString& config, quint16 port)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config);
    env.insert("GSETTINGS_BACKEND", "keyfile");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    env.insert("TEMP", dir.path());
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(dir.filePath("bagkur-recete"), {});
    if (!program.waitForStarted()) {
        return false;
    }
    QTcpSocket probe;
    return QTest::qWaitFor([&] {
        probe.abort();
        probe.connectToHost(QHostAddress::LocalHost, port);
        return probe.waitForConnected(200);
    }, 20000);
}

// Sends one framed prescription request through the proxy to target; the answer's bytes.
QByteArray SendPrescription(quint16 proxyPort, const QByteArray& target)
{
    RequestFields request;
    request.Lines = {{"8699536090115"}};
    FramedMessage(RequestMessage(request));
    const QByteArray body = '\x01' + QByteArray::fromStdString(RawDeflate(RequestMessage(request)));
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, proxyPort);
    if (!client.waitForConnected(3000)) {
        return {};
    }
    client.write("POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Language: tr\r\n"
                 "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray answer;
    QTest::qWaitFor([&] {
        answer += client.readAll();
        return answer.contains("Content-Language") && answer.size() > 200;
    }, 10000);
    return answer;
}

} // namespace

void TestProgram::storesAConfirmedPrescriptionAndClosesOnSigterm()
{
    QTemporaryDir dir;
    QTemporaryDir config;
    DatabaseFixture database;
    const quint16 port = PrepareProgram(dir, QByteArray::fromStdString(database.Path()));

    // Bağ-Kur's side: answers the prescription with its confirmation.
    RequestFields request;
    request.Lines = {{"8690000000001"}, {"8690000000002"}};
    ResponseFields response;
    response.Lines = {{"001", "001", "001", "PAROL", "00000001250"},
                      {"002", "001", "001", "MAJEZIK", "00000000990"}};
    FramedMessage(RequestMessage(request)); // checks the framing suits the capture
    const QByteArray body = '\x01' + QByteArray::fromStdString(RawDeflate(RequestMessage(request)));
    QTcpServer origin;
    QVERIFY(origin.listen(QHostAddress::LocalHost, 0));
    QByteArray received;
    connect(&origin, &QTcpServer::newConnection, this, [&] {
        QTcpSocket* s = origin.nextPendingConnection();
        connect(s, &QTcpSocket::readyRead, this, [&, s] {
            received += s->readAll();
            if (received.endsWith(body.right(8))) {
                s->write(FramedResponse(ResponseMessage(response)));
            }
        });
    });

    QProcess program;
    QVERIFY(StartProgram(program, dir, config.path(), port));

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(client.waitForConnected(3000));

    // The page's POST, as it leaves the browser for the proxy: one chunk, header and body.
    const QByteArray target = "http://127.0.0.1:" + QByteArray::number(origin.serverPort()) + "/BEOS/servlet";
    client.write("POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Language: tr\r\n"
                 "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray answer;
    QVERIFY(QTest::qWaitFor([&] {
        answer += client.readAll();
        return answer.contains("Content-Language") && answer.size() > 100;
    }, 10000));
    QTest::qWait(500); // the recording happens as the answer passes the proxy

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(15000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    QCOMPARE(database.Rows("SELECT KAYNO, ISLEMNO, HASTAAD, NETTUTAR, AKTAR, SIL FROM RECETE"),
             QStringList{"1|004711|AYSE|117.66|H|H"});
    QCOMPARE(database.Rows("SELECT SIRA, BARKOD, STOKADI, MIKTAR, FIYAT FROM RECHAR ORDER BY SIRA"),
             QStringList({"1|8690000000001|PAROL|1|12.5", "2|8690000000002|MAJEZIK|2|9.9"}));
    QFile keys(config.filePath("glib-2.0/settings/keyfile"));
    QVERIFY(keys.open(QIODevice::ReadOnly));
    QVERIFY(keys.readAll().contains("mode='none'"));
}

void TestProgram::survivesItsDatabaseServerStopping()
{
    const QString serverDir = qEnvironmentVariable("BAGKUR_FB_SERVER_DIR");
    const pid_t server = qEnvironmentVariableIntValue("BAGKUR_FB_SERVER_PID");
    if (serverDir.isEmpty() || server <= 0) {
        QSKIP("no Firebird server named in the environment (scripts/test starts one)");
    }
    const std::string password = qEnvironmentVariable("BAGKUR_FB_PASSWORD").toStdString();
    const std::string file = serverDir.toStdString() + "/program.fdb";
    CreateDatabase("localhost:" + file, "SYSDBA", password, SchemaSql);
    QTemporaryDir dir;
    QTemporaryDir config;
    QDir().mkpath(config.filePath("bagkur-recete"));
    {
        QFile secret(config.filePath("bagkur-recete/database-password"));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write(QByteArray::fromStdString(password));
        secret.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    const quint16 port = PrepareProgram(dir, "localhost:" + QByteArray::fromStdString(file));

    TrainingServer bagkur;
    QVERIFY(bagkur.Listen(0));
    const QByteArray target = "http://127.0.0.1:" + QByteArray::number(bagkur.Port()) + "/BEOS/servlet";

    QProcess program;
    QVERIFY(StartProgram(program, dir, config.path(), port));

    QVERIFY(SendPrescription(port, target).contains("Content-Language"));
    QTest::qWait(500);

    // The database server goes away; the answers still reach the page, the program goes on.
    QCOMPARE(::kill(server, SIGKILL), 0);
    QTest::qWaitFor([&] { return ::kill(server, 0) != 0; }, 5000);
    for (int i = 0; i < 2; ++i) {
        QVERIFY(SendPrescription(port, target).contains("Content-Language"));
    }
    QTest::qWait(500);
    QCOMPARE(program.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    QVERIFY(program.waitForFinished(15000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);

    // Only the prescription before the loss is stored (read with the embedded engine now).
    QCOMPARE(DatabaseFixture::RowsIn(file, "SELECT COUNT(*) FROM RECETE"), QStringList{"1"});
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"

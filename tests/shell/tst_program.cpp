// The real program, started in a directory of its own with its own settings and database: a
// prescription sent through its proxy and confirmed by a local origin is stored; SIGTERM closes
// it as its close box does.

#include "support/DatabaseFixture.h"
#include "support/Framing.h"
#include "support/Messages.h"
#include "support/OwnConfig.h"
#include "support/RunningProgram.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void storesAConfirmedPrescriptionAndClosesOnSigterm();
};

void TestProgram::storesAConfirmedPrescriptionAndClosesOnSigterm()
{
    DatabaseFixture database;
    RunningProgram program(QStringLiteral(BAGKUR_PROGRAM),
                           QByteArray::fromStdString(database.Path()));
    const quint16 port = program.ProxyPort();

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

    QVERIFY(program.Start());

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

    QVERIFY(program.Terminate());

    QCOMPARE(database.Rows("SELECT KAYNO, ISLEMNO, HASTAAD, NETTUTAR, AKTAR, SIL FROM RECETE"),
             QStringList{"1|004711|AYSE|117.66|H|H"});
    QCOMPARE(database.Rows("SELECT SIRA, BARKOD, STOKADI, MIKTAR, FIYAT FROM RECHAR ORDER BY SIRA"),
             QStringList({"1|8690000000001|PAROL|1|12.5", "2|8690000000002|MAJEZIK|2|9.9"}));
    QVERIFY(OwnConfig::DesktopProxyKeys(program.ConfigDir()).contains("mode='none'"));
}

QTEST_MAIN(TestProgram)
#include "tst_program.moc"

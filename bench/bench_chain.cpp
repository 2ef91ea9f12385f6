// Capture latency and sustained rate through the whole chain, without a browser: a load client
// sends prescriptions through our proxy (capture and store bound as the main window binds them)
// to the training server, each as soon as the previous answer has arrived. Reported: the time
// from the server's answer leaving the training server to the committed rows (median, p99),
// prescriptions stored per second, and the database's own commit time per prescription (the
// same inserts written directly on the client interface) in the same run.
//
//   build/bin/bench_chain [PRESCRIPTIONS]     (default 500; forced writes on; TEMP chooses the
//                                              database's disk)

#include "DatabaseCreator.h"
#include "DirectInserts.h"
#include "SchemaSql.h"
#include "TrainingServer.h"
#include "capture/TrafficCapture.h"
#include "common/PathGlobals.h"
#include "proxy/THxHttpProxy.h"
#include "store/DatabaseRoutines.h"
#include "store/PrescriptionStore.h"
#include "support/Framing.h"
#include "support/Messages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <deque>

namespace {

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[static_cast<std::size_t>(p * (values.size() - 1))];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 500;
    QTemporaryDir dir(qEnvironmentVariableIsEmpty("TEMP") ? QString()
                      : qEnvironmentVariable("TEMP") + QStringLiteral("/bench-XXXXXX"));
    // The capture's files go where the program puts them on Linux: the user's runtime directory
    // (a tmpfs; /dev/shm stands in for it when unset), the database on the disk.
    QTemporaryDir runtime(qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
                              ? QStringLiteral("/dev/shm/bench-XXXXXX")
                              : qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/bench-XXXXXX"));
    GzFileName = runtime.filePath("StreamZARO.Gz");
    TxtFileName = runtime.filePath("StreamZARO.Txt");
    const auto database = [&](const char* name) {
        const std::string path = QFile::encodeName(dir.filePath(QString::fromLatin1(name))).toStdString();
        CreateDatabase(path, "SYSDBA", "", SchemaSql);
        return path;
    };

    // The database alone, before and after the chain, so that neither profits from its place.
    std::vector<double> commits;
    const auto databaseAlone = [&](const char* name) {
        DirectInserts direct(database(name));
        for (int i = 0; i < count / 2; ++i) {
            QElapsedTimer one;
            one.start();
            direct.RecordOne();
            commits.push_back(one.nsecsElapsed() / 1e6);
        }
    };
    databaseAlone("direct-before.fdb");

    QElapsedTimer clock;
    clock.start();
    std::deque<qint64> answered;
    std::vector<double> latencies;
    int stored = 0;

    PrescriptionStore store([&](const QString&) {
        latencies.push_back((clock.nsecsElapsed() - answered.front()) / 1e6);
        answered.pop_front();
        ++stored;
    });
    store.IBDB.DatabaseName = database("chain.fdb");
    store.IBDB.Open();
    SyncGenerator(store.QGEN, "RECETE", "KAYNO", "RECETE", 0);
    TrafficCapture capture(store);
    THxHttpProxy proxy;
    proxy.SetPort(0);
    proxy.OnClientDataAvailable = [&](THxGenericProxy&, THxProxyClient&, const QByteArray& d) {
        capture.HxHTTPProxyClientDataAvailable(d);
    };
    proxy.OnRemoteDataAvailable = [&](THxGenericProxy&, THxProxyClient&, const QByteArray& d) {
        capture.HxHTTPProxyRemoteDataAvailable(d);
    };
    proxy.Listen();
    TrainingServer bagkur;
    bagkur.Listen(0);
    bagkur.OnAnswerWritten = [&] { answered.push_back(clock.nsecsElapsed()); };

    RequestFields fields;
    fields.BagKurNo = "1234567890";
    fields.Lines = {{"8699536090115"}, {"8699546090025"}, {"8699043150014"}};
    const std::string message = RequestMessage(fields);
    FramedMessage(message); // the framing suits the capture
    const QByteArray body = '\x01' + QByteArray::fromStdString(RawDeflate(message));
    const QByteArray request = "POST http://127.0.0.1:" + QByteArray::number(bagkur.Port()) +
                               "/BEOS/servlet HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Language: tr\r\n"
                               "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;

    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, proxy.ListeningPort());
    client.waitForConnected();
    int sent = 0;
    QByteArray response;
    const qint64 start = clock.nsecsElapsed();
    QObject::connect(&client, &QTcpSocket::readyRead, [&] {
        response += client.readAll();
        const qsizetype end = response.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        const qsizetype at = response.indexOf("Content-Length: ");
        const qsizetype length = response.mid(at + 16, response.indexOf('\r', at) - at - 16).toLongLong();
        if (response.size() < end + 4 + length) {
            return;
        }
        response.remove(0, end + 4 + length);
        if (sent < count) {
            ++sent;
            client.write(request);
        } else {
            QCoreApplication::quit();
        }
    });
    ++sent;
    client.write(request);
    app.exec();
    const double seconds = (clock.nsecsElapsed() - start) / 1e9;

    databaseAlone("direct-after.fdb");

    std::printf("sent %d, stored %d (lost %d)\n", sent, stored, sent - stored);
    std::printf("answer leaving the server -> committed rows: median %.3f ms, p99 %.3f ms\n",
                Percentile(latencies, 0.5), Percentile(latencies, 0.99));
    std::printf("stored per second: %.1f\n", stored / seconds);
    std::printf("database alone, inserts and commit per prescription: median %.3f ms, p99 %.3f ms\n",
                Percentile(commits, 0.5), Percentile(commits, 0.99));
    std::printf("chain over database (median): %.1f %%\n",
                100.0 * (Percentile(latencies, 0.5) / Percentile(commits, 0.5) - 1.0));
    return 0;
}

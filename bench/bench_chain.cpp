// Capture latency and sustained rate through the whole chain, without a browser: a load client
// sends prescriptions through our proxy (capture and store bound as the main window binds them)
// to the training server, each as soon as the previous answer has arrived. Reported: the time
// from the server's answer leaving the training server to the committed rows (median, p99),
// prescriptions stored per second, and, in the same run and the same traffic, the database's
// own time: the same rows written directly on the client interface when the answer reaches the
// proxy, without capture or store.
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
#include <QEventLoop>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>

namespace {

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[static_cast<std::size_t>(p * (values.size() - 1))];
}

} // namespace

namespace {

struct ChainResult
{
    int Sent = 0;
    int Stored = 0;
    double Seconds = 0;
    std::vector<double> Latencies; // ms from the answer leaving the server to the commit
};

// Sends count prescriptions through a proxy to the training server, one after the other. With
// capture, the proxy's data events go through the capture into the store, as the main window
// binds them; without, the answer's arrival at the proxy only writes the same rows directly
// (the database's own cost, in the same process and traffic).
ChainResult RunChain(int count, const std::string& databasePath, bool capture)
{
    ChainResult result;
    QElapsedTimer clock;
    clock.start();
    std::deque<qint64> answered;
    const auto committed = [&] {
        result.Latencies.push_back((clock.nsecsElapsed() - answered.front()) / 1e6);
        answered.pop_front();
        ++result.Stored;
    };

    PrescriptionStore store([&](const QString&) { committed(); });
    std::unique_ptr<DirectInserts> direct;
    TrafficCapture trafficCapture(store);
    THxHttpProxy proxy;
    proxy.SetPort(0);
    if (capture) {
        store.IBDB.DatabaseName = databasePath;
        store.IBDB.Open();
        SyncGenerator(store.QGEN, "RECETE", "KAYNO", "RECETE", 0);
        proxy.OnClientDataAvailable = [&](THxGenericProxy&, THxProxyClient&, const QByteArray& d) {
            trafficCapture.HxHTTPProxyClientDataAvailable(d);
        };
        proxy.OnRemoteDataAvailable = [&](THxGenericProxy&, THxProxyClient&, const QByteArray& d) {
            trafficCapture.HxHTTPProxyRemoteDataAvailable(d);
        };
    } else {
        direct = std::make_unique<DirectInserts>(databasePath);
        proxy.OnRemoteDataAvailable = [&](THxGenericProxy&, THxProxyClient&, const QByteArray&) {
            direct->RecordOne();
            committed();
        };
    }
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
    QByteArray response;
    QEventLoop loop;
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
        if (result.Sent < count) {
            ++result.Sent;
            client.write(request);
        } else {
            loop.quit();
        }
    });
    const qint64 start = clock.nsecsElapsed();
    ++result.Sent;
    client.write(request);
    loop.exec();
    result.Seconds = (clock.nsecsElapsed() - start) / 1e9;
    return result;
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

    // Alternating, so that neither profits from its place in the run.
    ChainResult alone = RunChain(count / 2, database("alone-1.fdb"), false);
    ChainResult chain = RunChain(count / 2, database("chain-1.fdb"), true);
    const ChainResult alone2 = RunChain(count / 2, database("alone-2.fdb"), false);
    const ChainResult chain2 = RunChain(count / 2, database("chain-2.fdb"), true);
    for (auto [into, from] : {std::pair{&alone, &alone2}, std::pair{&chain, &chain2}}) {
        into->Sent += from->Sent;
        into->Stored += from->Stored;
        into->Seconds += from->Seconds;
        into->Latencies.insert(into->Latencies.end(), from->Latencies.begin(), from->Latencies.end());
    }

    std::printf("through capture and store: sent %d, stored %d (lost %d)\n", chain.Sent, chain.Stored,
                chain.Sent - chain.Stored);
    std::printf("answer leaving the server -> committed rows: median %.3f ms, p99 %.3f ms; %.1f stored/s\n",
                Percentile(chain.Latencies, 0.5), Percentile(chain.Latencies, 0.99),
                chain.Stored / chain.Seconds);
    std::printf("the same rows written directly on the answer's arrival: median %.3f ms, p99 %.3f ms; %.1f/s\n",
                Percentile(alone.Latencies, 0.5), Percentile(alone.Latencies, 0.99),
                alone.Stored / alone.Seconds);
    std::printf("capture and recording over the database's own time (median): %.1f %%\n",
                100.0 * (Percentile(chain.Latencies, 0.5) / Percentile(alone.Latencies, 0.5) - 1.0));
    return 0;
}

// Capture latency and sustained rate through the whole chain, without a browser: a load client
// sends prescriptions through our proxy (capture and store bound as the main window binds them)
// to the training server, each as soon as the previous answer has arrived. Reported: the time
// from the server's answer leaving the training server to the committed rows (median, p99),
// prescriptions stored per second, and the database's own time: the same rows written directly
// on the client interface when the answer reaches a second proxy without capture or store. The
// two roads take turns prescription by prescription, on the same disk.
//
//   build/bin/bench_chain [PRESCRIPTIONS]     (each road; default 500; forced writes on; TEMP
//                                              chooses the database's disk)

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
#include <QEventLoop>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>

namespace {

double Percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[static_cast<std::size_t>(p * (values.size() - 1))];
}

// One road from a load client through a proxy of its own to the training server. With capture,
// the proxy's data events go through the capture into the store, as the main window binds them;
// without, the answer's arrival at the proxy only writes the same rows directly in the given form
// (the database's own cost, in the same process and traffic).
class Road
{
public:
    Road(const std::string& databasePath, std::optional<DirectInserts::Form> direct,
         const QByteArray& request)
        : store_([this](const QString&) { Committed(); }), capture_(store_), request_(request)
    {
        proxy_.SetPort(0);
        if (!direct) {
            store_.IBDB.DatabaseName = databasePath;
            store_.IBDB.Open();
            SyncGenerator(store_.QGEN, "RECETE", "KAYNO", "RECETE", 0);
            proxy_.OnClientDataAvailable = [this](THxGenericProxy&, THxProxyClient&,
                                                  const QByteArray& data) {
                capture_.HxHTTPProxyClientDataAvailable(data);
            };
            proxy_.OnRemoteDataAvailable = [this](THxGenericProxy&, THxProxyClient&,
                                                  const QByteArray& data) {
                capture_.HxHTTPProxyRemoteDataAvailable(data);
            };
        } else {
            direct_ = std::make_unique<DirectInserts>(databasePath, *direct);
            proxy_.OnRemoteDataAvailable = [this](THxGenericProxy&, THxProxyClient&,
                                                  const QByteArray&) {
                direct_->RecordOne();
                Committed();
            };
        }
        proxy_.Listen();
        client_.connectToHost(QHostAddress::LocalHost, proxy_.ListeningPort());
        client_.waitForConnected();
        QObject::connect(&client_, &QTcpSocket::readyRead, [this] { Read(); });
    }

    // Sends one prescription; done runs once its whole answer has come back.
    void Send(std::function<void()> done)
    {
        done_ = std::move(done);
        ++Sent;
        client_.write(request_);
    }
    // The answer to this road's prescription has just left the server.
    void Answered() { answered_.push_back(Clock().nsecsElapsed()); }

    static QElapsedTimer& Clock()
    {
        static QElapsedTimer clock = [] {
            QElapsedTimer c;
            c.start();
            return c;
        }();
        return clock;
    }

    int Sent = 0;
    int Stored = 0;
    double Seconds = 0;            // from each send to its whole answer back
    std::vector<double> Latencies; // ms from the answer leaving the server to the commit

private:
    void Committed()
    {
        Latencies.push_back((Clock().nsecsElapsed() - answered_.front()) / 1e6);
        answered_.pop_front();
        ++Stored;
    }

    void Read()
    {
        response_ += client_.readAll();
        const qsizetype end = response_.indexOf("\r\n\r\n");
        if (end < 0) {
            return;
        }
        const qsizetype at = response_.indexOf("Content-Length: ");
        const qsizetype length =
            response_.mid(at + 16, response_.indexOf('\r', at) - at - 16).toLongLong();
        if (response_.size() < end + 4 + length) {
            return;
        }
        response_.remove(0, end + 4 + length);
        done_();
    }

    PrescriptionStore store_;
    TrafficCapture capture_;
    std::unique_ptr<DirectInserts> direct_;
    THxHttpProxy proxy_;
    QTcpSocket client_;
    QByteArray request_;
    QByteArray response_;
    std::deque<qint64> answered_;
    std::function<void()> done_;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 500;
    QTemporaryDir dir(qEnvironmentVariableIsEmpty("TEMP")
                          ? QString()
                          : qEnvironmentVariable("TEMP") + QStringLiteral("/bench-XXXXXX"));
    // The capture's files go where the program puts them on Linux: the user's runtime directory
    // (a tmpfs; /dev/shm stands in for it when unset), the database on the disk.
    QTemporaryDir runtime(qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")
                              ? QStringLiteral("/dev/shm/bench-XXXXXX")
                              : qEnvironmentVariable("XDG_RUNTIME_DIR") +
                                    QStringLiteral("/bench-XXXXXX"));
    GzFileName = runtime.filePath("StreamZARO.Gz");
    TxtFileName = runtime.filePath("StreamZARO.Txt");
    const auto database = [&](const char* name) {
        const std::string path =
            QFile::encodeName(dir.filePath(QString::fromLatin1(name))).toStdString();
        CreateDatabase(path, "SYSDBA", "", SchemaSql);
        return path;
    };

    TrainingServer bagkur;
    bagkur.Listen(0);
    RequestFields fields;
    fields.BagKurNo = "1234567890";
    fields.Lines = {{"8699536090115"}, {"8699546090025"}, {"8699043150014"}};
    const std::string message = RequestMessage(fields);
    FramedMessage(message); // the framing suits the capture
    const QByteArray body = '\x01' + QByteArray::fromStdString(RawDeflate(message));
    const QByteArray request =
        "POST http://127.0.0.1:" + QByteArray::number(bagkur.Port()) +
        "/BEOS/servlet HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Language: tr\r\n"
        "Content-Length: " +
        QByteArray::number(body.size()) + "\r\n\r\n" + body;

    // The roads take turns, one prescription each, so that all meet the disk in the same state:
    // a sync that is slow for a while is slow for each.
    Road chain(database("chain.fdb"), std::nullopt, request);
    Road asRecorded(database("as-recorded.fdb"), DirectInserts::Form::AsRecorded, request);
    Road minimal(database("minimal.fdb"), DirectInserts::Form::Minimal, request);
    const std::array<Road*, 3> roads{&chain, &asRecorded, &minimal};
    std::size_t turn = 0;
    bagkur.OnAnswerWritten = [&] { roads[turn % roads.size()]->Answered(); };
    QEventLoop loop;
    QElapsedTimer busy;
    std::function<void()> next = [&] {
        roads[turn % roads.size()]->Seconds += busy.nsecsElapsed() / 1e9;
        ++turn;
        Road* road = roads[turn % roads.size()];
        if (road->Sent >= count) {
            loop.quit();
            return;
        }
        busy.start();
        road->Send(next);
    };
    busy.start();
    chain.Send(next);
    loop.exec();

    std::printf("through capture and store: sent %d, stored %d (lost %d)\n", chain.Sent,
                chain.Stored, chain.Sent - chain.Stored);
    const auto report = [](const char* what, const Road& road) {
        std::printf("%s: answer leaving the server -> committed rows: median %.3f ms, p99 %.3f ms; "
                    "%.1f stored/s\n",
                    what, Percentile(road.Latencies, 0.5), Percentile(road.Latencies, 0.99),
                    road.Stored / road.Seconds);
    };
    report("capture and store", chain);
    report("the recording's statements written directly", asRecorded);
    report("the fewest statements written directly", minimal);
    const double median = Percentile(chain.Latencies, 0.5);
    std::printf("capture and recording over the database's own time (median): %.1f %% over the "
                "recording's statements, %.1f %% over the fewest\n",
                100.0 * (median / Percentile(asRecorded.Latencies, 0.5) - 1.0),
                100.0 * (median / Percentile(minimal.Latencies, 0.5) - 1.0));
    return 0;
}

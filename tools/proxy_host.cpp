// The proxy without windows, for benchmarks and trials:
//
//   proxy-host PORT [--capture]
//
// Listens on PORT for clients of this machine. With --capture every chunk also goes through the
// capture handlers, as the main window binds them (with a recorder that stores nothing).

#include "capture/PrescriptionRecorder.h"
#include "capture/TrafficCapture.h"
#include "common/PathGlobals.h"
#include "proxy/THxHttpProxy.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

namespace {

class NoStore : public PrescriptionRecorder
{
public:
    void RecordPrescription(CaptureState&) override {}
    void RecordCancellation(CaptureState&) override {}
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: proxy-host PORT [--capture]\n");
        return 2;
    }
    SetPathGlobals(QCoreApplication::applicationDirPath());

    NoStore store;
    TrafficCapture capture(store);
    THxHttpProxy proxy;
    proxy.SetAllowedIP({QStringLiteral("localhost")});
    proxy.SetPort(args.at(1).toInt());
    if (args.contains(QStringLiteral("--capture"))) {
        proxy.OnClientDataAvailable = [&](THxGenericProxy&, THxProxyClient&, const QByteArray& data) {
            capture.HxHTTPProxyClientDataAvailable(data);
        };
        proxy.OnRemoteDataAvailable = [&](THxGenericProxy&, THxProxyClient&, const QByteArray& data) {
            capture.HxHTTPProxyRemoteDataAvailable(data);
        };
    }
    const QString error = proxy.Listen();
    if (!error.isEmpty()) {
        std::fprintf(stderr, "proxy-host: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("listening %u\n", proxy.ListeningPort());
    std::fflush(stdout);
    return app.exec();
}

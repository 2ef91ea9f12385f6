// The training server: a stand-in for Bağ-Kur's prescription server on 127.0.0.1.
//
//   training-server [--port N] [--zero-net] [--slow MS] [--split]
//
// The page is http://127.0.0.1:N/BEOS/prog.html (N defaults to 18080).

#include "TrainingServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({"port", "Port on 127.0.0.1.", "N", "18080"});
    parser.addOption({"zero-net", "Confirm every prescription with a net amount of 0."});
    parser.addOption({"slow", "Answer after MS milliseconds.", "MS", "0"});
    parser.addOption({"split", "Send every answer in two writes."});
    parser.process(app);

    TrainingServer server;
    server.ZeroNet = parser.isSet("zero-net");
    server.SlowMs = parser.value("slow").toInt();
    server.Split = parser.isSet("split");
    if (!server.Listen(static_cast<quint16>(parser.value("port").toUInt()))) {
        std::fprintf(stderr, "training-server: cannot listen on port %s\n", qPrintable(parser.value("port")));
        return 1;
    }
    std::printf("training server: http://127.0.0.1:%u/BEOS/prog.html\n", server.Port());
    std::fflush(stdout);
    return app.exec();
}

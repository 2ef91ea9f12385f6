// The program: the application, the main window and its start-up, the message loop.

#include "common/InfoMessageBox.h"
#include "common/SilentAbort.h"
#include "review/TFrmRecInfo.h"
#include "shell/TFrmMain.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Errors that escape an event handler: the silent abort ends the event without a word; any
// other error is shown, as the application's default error report; the loop goes on.
class Application : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const SilentAbort&) {
        } catch (const std::exception& error) {
            QMessageBox::critical(nullptr, applicationName(), QString::fromLocal8Bit(error.what()));
        } catch (...) {
            QMessageBox::critical(nullptr, applicationName(), QStringLiteral("Unknown error"));
        }
        return false;
    }
};

int signalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPipe[1], &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP close the main window as its close box does.
void CloseOnSignals(QObject* parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, parent);
    QObject::connect(notifier, &QSocketNotifier::activated, parent, [] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(signalPipe[0], &byte, 1);
        if (FrmMain) {
            FrmMain->close();
        } else {
            QCoreApplication::quit();
        }
    });
    struct sigaction action{};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    Application app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Bağ-Kur Java Reçete Girişi"));
    InstallInfoMessageBox();
    CloseOnSignals(&app);

    auto* window = new TFrmMain;
    FrmMain = window;
    if (!window->FormCreate()) {
        delete window; // the program ends without the window's close handler
        return 1;
    }
    window->show();
    const int result = app.exec();
    delete FrmRecInfo.data();
    delete window;
    return result;
}

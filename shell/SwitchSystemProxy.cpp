#include "shell/SwitchSystemProxy.h"

#include <QByteArray>
#include <QList>

#ifdef Q_OS_WIN
bool SwitchWindowsProxy(const QString& server, int port, bool enable); // SystemProxyWindows.cpp
#endif

void SwitchOwnProcessProxy(const QString& server, int port, bool enable)
{
    // Chromium bypasses loopback addresses unless told otherwise; our proxy must see the
    // traffic to every address. The switches are read when the first browser view is created.
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    for (const char* own : {"--proxy-server=", "--proxy-bypass-list=", "--no-proxy-server"}) {
        QList<QByteArray> kept;
        for (const QByteArray& flag : flags.split(' ')) {
            if (!flag.isEmpty() && !flag.startsWith(own)) {
                kept << flag;
            }
        }
        flags = kept.join(' ');
    }
    if (enable) {
        flags += " --proxy-server=http://" + server.toUtf8() + ":" + QByteArray::number(port) +
                 " --proxy-bypass-list=<-loopback>";
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
}

void SwitchSystemProxy(const QString& server, int port, bool enable)
{
#ifdef Q_OS_WIN
    SwitchWindowsProxy(server, port, enable);
#else
    SwitchDesktopProxy(server, port, enable);
#endif
    SwitchOwnProcessProxy(server, port, enable);
}

/*
 * Half-closes a Qt socket by calling the platform's shutdown for sending on its native descriptor;
 * a socket without a descriptor is left alone.
 */
#include "proxy/SocketShutdown.h"

#include <QAbstractSocket>

#ifdef Q_OS_WIN
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

void ShutdownSending(QAbstractSocket& socket)
{
    const qintptr descriptor = socket.socketDescriptor();
    if (descriptor < 0) {
        return;
    }
#ifdef Q_OS_WIN
    ::shutdown(static_cast<SOCKET>(descriptor), SD_SEND);
#else
    ::shutdown(static_cast<int>(descriptor), SHUT_WR);
#endif
}

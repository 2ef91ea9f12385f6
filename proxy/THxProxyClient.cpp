#include "proxy/THxProxyClient.h"

#include <QHostAddress>

namespace {

// Bounded socket buffers keep memory flat when one side is faster than the other: Qt stops
// reading from the network while the buffer is full.
constexpr qint64 ReadBufferSize = 512 * 1024;

// Relayed bytes go out at once: waiting to coalesce small writes (Nagle) would add a delayed
// acknowledgement's worth of latency to every small request and response.
void Prepare(QTcpSocket& socket)
{
    socket.setReadBufferSize(ReadBufferSize);
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

} // namespace

THxProxyClient::THxProxyClient(QTcpSocket* socket, THxGenericProxy& server)
    : socket_(socket), server_(server)
{
    socket_->setParent(this);
    Prepare(*socket_);
}

THxProxyClient::~THxProxyClient()
{
    DestroyRemoteSocket();
}

QString THxProxyClient::PeerAddress() const
{
    const QHostAddress address = socket_->peerAddress();
    bool ok = false;
    const quint32 ipv4 = address.toIPv4Address(&ok);
    return ok ? QHostAddress(ipv4).toString() : address.toString();
}

void THxProxyClient::CreateRemoteSocket()
{
    DestroyRemoteSocket();
    RemoteSocket = new QTcpSocket(this);
    Prepare(*RemoteSocket);
}

void THxProxyClient::DestroyRemoteSocket()
{
    if (RemoteSocket) {
        RemoteSocket->disconnect(); // its end is not reported: it ends with the client
        RemoteSocket->abort();
        delete RemoteSocket;
        RemoteSocket = nullptr;
    }
}

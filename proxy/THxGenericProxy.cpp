/*
 * Accepts connections on a QTcpServer, wraps each one in a THxProxyClient made by the client
 * factory, and relays between it and one remote socket. Every socket notification runs through
 * Guarded, so exceptions are logged instead of reaching the event loop. The protocol subclass
 * implements ProcessClientData, HandleRemoteData and HandleRemoteSessionConnected, and calls
 * StartRemote once it knows the target. Lookup, connect, errors and end of stream then come back
 * through here. Clients stay in clients_ until they disconnect and are deleted later, or after
 * their last BusyScope if one is open. Reading one side pauses while the other side's write queue
 * is above HighWater and resumes below LowWater.
 */
#include "proxy/THxGenericProxy.h"

#include "proxy/SocketShutdown.h"

#include <QHostAddress>
#include <algorithm>
#include <exception>
#include <stdexcept>

THxGenericProxy::THxGenericProxy(QObject* parent) : QObject(parent)
{
    // By default, each connection gets a plain THxProxyClient.
    clientClass_ = [](QTcpSocket* socket, THxGenericProxy& server) {
        return new THxProxyClient(socket, server);
    };
    server_.setMaxPendingConnections(1024);
    connect(&server_, &QTcpServer::newConnection, this,
            [this] { Guarded([this] { HandleNewConnections(); }); });
}

THxGenericProxy::~THxGenericProxy()
{
    // With this set, CloseSocketServer during destruction only ends the clients; it neither closes
    // the server nor fires OnServerClosed.
    destroying_ = true;
    Guarded([this] {
        FireDebugLog(QStringLiteral("THxGenericProxy.Destroy"));
        CloseSocketServer();
    });
}

void THxGenericProxy::SetPort(int port)
{
    // Port, address and factory can change only while inactive; the allowed-IP list has no such
    // check.
    if (active_) {
        throw std::logic_error("Port property can only be modified when proxy is not active");
    }
    port_ = port;
}

void THxGenericProxy::SetLocalAddress(const QString& address)
{
    if (active_) {
        throw std::logic_error("LocalAddress property can only be modified when proxy is not active");
    }
    localAddress_ = address;
}

void THxGenericProxy::SetClientClass(THxProxyClientFactory factory)
{
    if (active_) {
        throw std::logic_error("ClientClass property can only be modified when proxy is not active");
    }
    clientClass_ = std::move(factory);
}

void THxGenericProxy::SetAllowedIP(const QStringList& lines)
{
    filter_.AssignList(lines);
}

QString THxGenericProxy::Listen()
{
    if (active_) {
        // A second Listen while active reports success without listening again.
        return {};
    }
    const QHostAddress address =
        localAddress_.isEmpty() ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(localAddress_);
    if (address.isNull()) {
        return QStringLiteral("Invalid local address: %1").arg(localAddress_);
    }
    if (port_ < 0 || port_ > 65535) {
        return QStringLiteral("Invalid port: %1").arg(port_);
    }
    if (!server_.listen(address, static_cast<quint16>(port_))) {
        return server_.errorString();
    }
    // When the subclass check fails, Close runs while active_ is still false. So OnServerClosed
    // fires, but OnServerListening never does.
    const QString result = VerifyListening();
    if (!result.isEmpty()) {
        FireDebugLog(QStringLiteral("Listen failed (%1), will close").arg(result));
        Close();
        return result;
    }
    active_ = true;
    if (OnServerListening) {
        OnServerListening(*this);
    }
    return {};
}

void THxGenericProxy::Close()
{
    FireDebugLog(QStringLiteral("THxGenericProxy.Close"));
    CloseSocketServer();
    active_ = false;
}

void THxGenericProxy::CloseSocketServer()
{
    FireDebugLog(QStringLiteral("THxGenericProxy.CloseSocketServer"));
    // The loop works on a copy because HandleClientDisconnected erases from clients_. Membership
    // is checked again because abort may already have reported and removed a client.
    const std::vector<THxProxyClient*> clients = clients_;
    for (THxProxyClient* client : clients) {
        if (std::find(clients_.begin(), clients_.end(), client) != clients_.end()) {
            client->Socket().abort(); // its disconnect is reported as usual
            HandleClientDisconnected(*client);
        }
    }
    if (!destroying_ && server_.isListening()) {
        server_.close();
        if (OnServerClosed) {
            // The error code is always 0 here.
            OnServerClosed(*this, 0);
        }
    }
}

void THxGenericProxy::HandleNewConnections()
{
    // Takes every pending connection; nextPendingConnection returns null once none is left.
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        THxProxyClient* client = clientClass_(socket, *this);
        // With the proxy as parent, a client that is still alive is deleted with the proxy.
        client->setParent(this);
        clients_.push_back(client);
        QTcpSocket& s = client->Socket();
        // The client is the context of each connection, so its deletion cuts these connections.
        connect(&s, &QTcpSocket::readyRead, client,
                [this, client] { Guarded([&] { HandleClientData(*client); }); });
        connect(&s, &QTcpSocket::bytesWritten, client,
                [this, client] { Guarded([&] { HandleClientBytesWritten(*client); }); });
        connect(&s, &QTcpSocket::disconnected, client,
                [this, client] { Guarded([&] { HandleClientDisconnected(*client); }); });
        client->ClientBuffer.clear();
        if (OnClientConnect) {
            OnClientConnect(*this, *client);
        }
        // Data already buffered at accept time is handled now, since no further readyRead may come
        // for it.
        if (s.bytesAvailable() > 0) {
            HandleClientData(*client);
        }
    }
}

THxGenericProxy::BusyScope::BusyScope(THxGenericProxy& proxy, THxProxyClient& client)
    : proxy_(proxy), client_(client)
{
    ++client_.Busy;
}

THxGenericProxy::BusyScope::~BusyScope()
{
    // A client that disconnected while a notification was running is destroyed only when the last
    // such scope ends.
    if (--client_.Busy == 0 && client_.Disconnected) {
        proxy_.DestroyClient(client_);
    }
}

void THxGenericProxy::HandleClientData(THxProxyClient& client)
{
    // A paused or stopped client is not read; its data waits in the socket's buffer.
    if (client.Disconnected || client.ClientReadingStopped || client.ClientReadingPaused) {
        return;
    }
    const BusyScope busy(*this, client);
    // The check comes before readAll, so nothing is taken from the client while the remote's queue
    // is too full.
    if (client.RemoteSocket && client.RemoteSocket->bytesToWrite() > HighWater) {
        client.ClientReadingPaused = true; // resumed when the remote's queue drains
        return;
    }
    const QByteArray data = client.Socket().readAll();
    if (data.isEmpty()) {
        return;
    }
    // A failure of the application's handler is logged, and the chunk still goes on: dropping
    // it would corrupt the stream the browser and the server see.
    Guarded([&] { FireClientDataAvailable(client, data); });
    if (client.Disconnected) {
        return; // the handler ran a modal loop in which the connection ended
    }
    ProcessClientData(client, data);
}

void THxGenericProxy::HandleClientBytesWritten(THxProxyClient& client)
{
    QTcpSocket& socket = client.Socket();
    // Remote reading resumes once the client's queue is below LowWater. If the remote had already
    // ended and its data is now all read, its end is handled here, since no disconnected
    // notification will come again.
    if (client.RemoteReadingPaused && socket.bytesToWrite() < LowWater) {
        client.RemoteReadingPaused = false;
        HandleRemoteData(client);
        if (client.RemoteEnded && client.RemoteSocket && client.RemoteSocket->bytesAvailable() == 0) {
            RemoteEndedNormally(client);
        }
    }
    // Completes a half-close that CloseClient deferred until the queue was empty.
    if (client.CloseAfterSend && socket.bytesToWrite() == 0) {
        client.CloseAfterSend = false;
        ShutdownSending(socket);
    }
}

void THxGenericProxy::HandleClientDisconnected(THxProxyClient& client)
{
    if (client.Disconnected) {
        return;
    }
    client.Disconnected = true;
    // The client is removed at once, so ClientCount drops and CloseSocketServer skips it.
    std::erase(clients_, &client);
    Guarded([&] {
        if (OnClientDisconnect) {
            OnClientDisconnect(*this, client);
        }
    });
    if (client.RemoteSocket) {
        // disconnect() removes every signal connection of the remote socket, so the abort triggers
        // none of the remote handlers.
        client.RemoteSocket->disconnect(); // its end is not reported: it ends with the client
        client.RemoteSocket->abort();
    }
    // While a BusyScope is open, its destructor does the destroying instead.
    if (client.Busy == 0) {
        DestroyClient(client);
    }
}

void THxGenericProxy::DestroyClient(THxProxyClient& client)
{
    // Later, when the event loop has left every notification of its sockets; the remote socket
    // goes with the client.
    client.deleteLater();
}

void THxGenericProxy::StartRemote(THxProxyClient& client, const QString& host, const QString& port)
{
    QTcpSocket* remote = client.RemoteSocket;
    THxProxyClient* c = &client;
    // Each handler has the client as its context, so deleting the client cuts them all.
    connect(remote, &QTcpSocket::connected, c, [this, c] {
        Guarded([&] {
            c->RemoteWasConnected = true;
            // LowDelayOption turns off the coalescing of small writes (Nagle's algorithm) on the
            // remote connection.
            c->RemoteSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
            if (OnRemoteConnect) {
                OnRemoteConnect(*this, *c);
            }
            HandleRemoteSessionConnected(*c);
        });
    });
    connect(remote, &QTcpSocket::readyRead, c, [this, c] { Guarded([&] { HandleRemoteData(*c); }); });
    connect(remote, &QTcpSocket::bytesWritten, c,
            [this, c] { Guarded([&] { HandleRemoteBytesWritten(*c); }); });
    connect(remote, &QTcpSocket::errorOccurred, c, [this, c](QAbstractSocket::SocketError error) {
        Guarded([&] { HandleRemoteError(*c, error); });
    });
    connect(remote, &QTcpSocket::disconnected, c,
            [this, c] { Guarded([&] { HandleRemoteDisconnected(*c); }); });

    client.RemoteHost = host;
    // With the client as context, a lookup that finishes after the client is gone delivers
    // nothing.
    QHostInfo::lookupHost(host, c, [this, c, port](const QHostInfo& info) {
        Guarded([&] { HandleRemoteLookupDone(*c, info, port); });
    });
    if (OnRemoteSocketPrepared) {
        OnRemoteSocketPrepared(*this, client);
    }
}

void THxGenericProxy::HandleRemoteLookupDone(THxProxyClient& client, const QHostInfo& info,
                                             const QString& port)
{
    // The lookup may end after the client disconnected or lost its remote socket.
    if (client.Disconnected || !client.RemoteSocket) {
        return;
    }
    const QList<QHostAddress> addresses = info.addresses();
    if (info.error() != QHostInfo::NoError || addresses.isEmpty()) {
        // The client is half-closed without any reply being sent.
        CloseClient(client); // no reply
        return;
    }
    if (OnRemoteDNSLookupDone) {
        OnRemoteDNSLookupDone(*this, client);
    }
    // The first IPv4 address when there is one, as the socket layer of old resolved names.
    QHostAddress address = addresses.front();
    // The first IPv4 address is taken when there is one; otherwise the first address is kept.
    for (const QHostAddress& candidate : addresses) {
        if (candidate.protocol() == QAbstractSocket::IPv4Protocol) {
            address = candidate;
            break;
        }
    }
    bool ok = false;
    const uint number = port.toUInt(&ok);
    // Port texts such as "abc", "0" or "70000" are rejected.
    if (!ok || number == 0 || number > 65535) {
        // Connecting cannot even start: as for a refused connect.
        if (OnRemoteConnect) {
            OnRemoteConnect(*this, client);
        }
        RemoteEndedNormally(client);
        return;
    }
    client.RemotePort = static_cast<quint16>(number);
    client.RemoteSocket->connectToHost(address, client.RemotePort);
}

void THxGenericProxy::HandleRemoteBytesWritten(THxProxyClient& client)
{
    QTcpSocket* remote = client.RemoteSocket;
    if (!remote) {
        return;
    }
    // Mirrors HandleClientBytesWritten: the client is read again once the remote's queue drains.
    if (client.ClientReadingPaused && remote->bytesToWrite() < LowWater) {
        client.ClientReadingPaused = false;
        HandleClientData(client);
    }
    // Also waits for ClientBuffer to empty, so held client data reaches the remote before its end
    // does.
    if (client.RemoteCloseAfterSend && remote->bytesToWrite() == 0 && client.ClientBuffer.isEmpty()) {
        client.RemoteCloseAfterSend = false;
        ShutdownSending(*remote);
    }
}

void THxGenericProxy::HandleRemoteError(THxProxyClient& client, QAbstractSocket::SocketError error)
{
    QTcpSocket* remote = client.RemoteSocket;
    if (!remote || client.Disconnected) {
        return;
    }
    if (error == QAbstractSocket::RemoteHostClosedError) {
        return; // an orderly end: the disconnected notification follows
    }
    // OnRemoteConnect fires for a failed attempt as well; RemoteWasConnected stays false in that
    // case.
    if (!client.RemoteWasConnected) {
        // The connect attempt failed: it has finished, and the socket counts as closed
        // without an error.
        if (OnRemoteConnect) {
            OnRemoteConnect(*this, client);
        }
        RemoteEndedNormally(client);
        return;
    }
    // The connection broke (a reset): end the client's too, so that nothing hangs half-open.
    FireDebugLog(QStringLiteral("Remote connection failed: %1").arg(remote->errorString()));
    client.DestroyRemoteSocket();
    // The client's connection is closed in an orderly way after its remote socket is dropped.
    client.Socket().disconnectFromHost();
}

void THxGenericProxy::HandleRemoteDisconnected(THxProxyClient& client)
{
    QTcpSocket* remote = client.RemoteSocket;
    if (!remote || client.Disconnected) {
        return;
    }
    // Buffered remote data is relayed first. If the client's queue is too full to take it all,
    // RemoteEnded defers the end to HandleClientBytesWritten.
    if (remote->bytesAvailable() > 0) {
        HandleRemoteData(client);
        if (remote->bytesAvailable() > 0) {
            client.RemoteEnded = true; // ends once the client has taken the rest
            return;
        }
    }
    RemoteEndedNormally(client);
}

void THxGenericProxy::RemoteEndedNormally(THxProxyClient& client)
{
    // Reset so that HandleClientBytesWritten does not end the same remote twice.
    client.RemoteEnded = false;
    if (OnRemoteDisconnect) {
        OnRemoteDisconnect(*this, client);
    }
    CloseClient(client);
}

bool THxGenericProxy::RemoteMayBeRead(THxProxyClient& client)
{
    if (client.RemoteReadingPaused) {
        return false;
    }
    QTcpSocket& socket = client.Socket();
    // Only a connected client's queue can pause reading.
    if (socket.state() == QAbstractSocket::ConnectedState && socket.bytesToWrite() > HighWater) {
        client.RemoteReadingPaused = true; // resumed when the client's queue drains
        return false;
    }
    return true;
}

void THxGenericProxy::CloseClient(THxProxyClient& client)
{
    QTcpSocket& socket = client.Socket();
    // This is a half-close, so the client can still send while the proxy keeps reading.
    if (socket.bytesToWrite() == 0) {
        ShutdownSending(socket);
    } else {
        client.CloseAfterSend = true;
    }
}

void THxGenericProxy::CloseRemoteSending(THxProxyClient& client)
{
    QTcpSocket* remote = client.RemoteSocket;
    if (!remote) {
        return;
    }
    // When the remote is not yet connected, or has data still queued or held in ClientBuffer, the
    // shutdown is flagged for HandleRemoteBytesWritten.
    if (remote->state() == QAbstractSocket::ConnectedState && remote->bytesToWrite() == 0 &&
        client.ClientBuffer.isEmpty()) {
        ShutdownSending(*remote);
    } else {
        client.RemoteCloseAfterSend = true;
    }
}

void THxGenericProxy::SendData(QTcpSocket* socket, const QByteArray& bytes)
{
    // Bytes for a missing or unconnected socket are dropped without notice.
    if (socket && socket->state() == QAbstractSocket::ConnectedState && !bytes.isEmpty()) {
        socket->write(bytes);
        // Hand the bytes to the network now rather than on the next turn of the event loop.
        socket->flush();
    }
}

void THxGenericProxy::FireDebugLog(const QString& text)
{
    if (OnDebugLog) {
        OnDebugLog(*this, text);
    }
}

void THxGenericProxy::FireClientDataAvailable(THxProxyClient& client, const QByteArray& data)
{
    if (OnClientDataAvailable) {
        OnClientDataAvailable(*this, client, data);
    }
}

void THxGenericProxy::FireRemoteDataAvailable(THxProxyClient& client, const QByteArray& data)
{
    if (OnRemoteDataAvailable) {
        OnRemoteDataAvailable(*this, client, data);
    }
}

void THxGenericProxy::HandleBackgroundException(const QString& message) noexcept
{
    // A log handler that throws is swallowed, which keeps this method noexcept.
    try {
        FireDebugLog(QStringLiteral("Background exception in server: %1").arg(message));
    } catch (...) {
        // a failing log handler has nowhere else to go
    }
}

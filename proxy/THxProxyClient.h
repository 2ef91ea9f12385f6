#pragma once

#include "proxy/RequestBoundary.h"

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>
#include <optional>

class THxGenericProxy;

enum class THxProxyType { ptHTTP, ptTCPTunnel };

// One accepted client connection and its one remote connection.
class THxProxyClient : public QObject
{
    Q_OBJECT

public:
    THxProxyClient(QTcpSocket* socket, THxGenericProxy& server);
    ~THxProxyClient() override;

    QTcpSocket& Socket() { return *socket_; }
    THxGenericProxy& Server() { return server_; }
    QString PeerAddress() const;

    void CreateRemoteSocket();
    void DestroyRemoteSocket();
    void SetProxyType(THxProxyType type) { ProxyType = type; }

    bool CloseAfterSend = false;
    bool HeaderProcessed = false;
    bool TunnelEstablished = false;
    THxProxyType ProxyType = THxProxyType::ptHTTP;
    QByteArray ClientBuffer;
    QByteArray ReplyText;
    QByteArray RemoteHeaderBuffer;
    QTcpSocket* RemoteSocket = nullptr; // owned (child); absent until a header is accepted
    bool ViaNextHop = false;

    // Where the remote connection goes, once the first header named it.
    QString RemoteHost;
    quint16 RemotePort = 0;
    // Request boundaries of a direct HTTP connection (see RequestBoundary).
    std::optional<RequestBoundary> Boundary;
    bool ClientReadingStopped = false; // a request for another endpoint came: read no more
    bool RemoteCloseAfterSend = false; // half-close the remote once its queue is sent
    bool RemoteReadingPaused = false;  // the client's queue is full: leave the remote's data
    bool ClientReadingPaused = false;  // the remote's queue is full: leave the client's data
    bool RemoteWasConnected = false;
    bool RemoteEnded = false;          // the remote ended while its data was still unread
    bool Disconnected = false;
    // How many notifications of this connection are running; while any is, the client and its
    // remote socket are not destroyed (a handler's modal loop may see the connection end).
    int Busy = 0;

private:
    QTcpSocket* socket_;
    THxGenericProxy& server_;
};

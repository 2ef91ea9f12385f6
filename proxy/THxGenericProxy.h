#pragma once

#include "common/SilentAbort.h"
#include "proxy/THxIPSec.h"
#include "proxy/THxProxyClient.h"

#include <QObject>
#include <QStringList>
#include <QHostInfo>
#include <QTcpServer>
#include <exception>
#include <functional>
#include <vector>

class THxGenericProxy;

using THxProxyEvent = std::function<void(THxGenericProxy& sender, THxProxyClient& client)>;
using THxProxyReceiveEvent =
    std::function<void(THxGenericProxy& sender, THxProxyClient& client, const QByteArray& data)>;
using THxProxyDebugLogEvent = std::function<void(THxGenericProxy& sender, const QString& logMessage)>;
using THxProxyServerClosedEvent = std::function<void(THxGenericProxy& sender, quint16 error)>;
using THxProxyRemoteConnectEvent = std::function<void(THxGenericProxy& sender, THxProxyClient& socket)>;
using THxProxyRemoteDisconnectEvent =
    std::function<void(THxGenericProxy& sender, THxProxyClient& socket)>;
using THxProxyNotifyEvent = std::function<void(THxGenericProxy& sender)>;
using THxProxyClientFactory =
    std::function<THxProxyClient*(QTcpSocket* socket, THxGenericProxy& server)>;

// The protocol-neutral proxy: the listening socket, one THxProxyClient per accepted connection
// with its one remote connection, the relaying plumbing, the events through which the
// application sees every chunk, background-error handling and the client address filter.
//
// Everything runs on the thread of the event loop. An exception that escapes the handling of a
// socket notification (an event handler's included) is logged through OnDebugLog as
// "Background exception in server: %s" and never reaches the event loop; the connection stays
// open, and a chunk whose data event raised is still passed on.
class THxGenericProxy : public QObject
{
    Q_OBJECT

public:
    explicit THxGenericProxy(QObject* parent = nullptr);
    ~THxGenericProxy() override;

    // Starts listening; empty on success, otherwise the socket layer's error text.
    QString Listen();
    void Close();
    void CloseSocketServer();
    bool Active() const { return active_; }

    int Port() const { return port_; }
    void SetPort(int port);
    QString LocalAddress() const { return localAddress_; }
    void SetLocalAddress(const QString& address);
    void SetClientClass(THxProxyClientFactory factory);
    QStringList AllowedIP() const { return filter_.AllowedIPList(); }
    // Copies the lines; the filter is rebuilt at once and unusable lines are dropped.
    void SetAllowedIP(const QStringList& lines);

    // The port actually bound (the one chosen by the system when Port is 0).
    quint16 ListeningPort() const { return server_.serverPort(); }
    int ClientCount() const { return static_cast<int>(clients_.size()); }

    THxProxyEvent OnClientConnect;
    THxProxyReceiveEvent OnClientDataAvailable;
    THxProxyEvent OnClientDisconnect;
    THxProxyDebugLogEvent OnDebugLog;
    THxProxyRemoteConnectEvent OnRemoteConnect;
    THxProxyReceiveEvent OnRemoteDataAvailable;
    THxProxyRemoteDisconnectEvent OnRemoteDisconnect;
    THxProxyEvent OnRemoteDNSLookupDone;
    THxProxyEvent OnRemoteSocketPrepared;
    THxProxyServerClosedEvent OnServerClosed;
    THxProxyNotifyEvent OnServerListening;

    // Flow control: past HighWater bytes queued towards one side, the other side is not read
    // until the queue is below LowWater again.
    static constexpr qint64 HighWater = 1024 * 1024;
    static constexpr qint64 LowWater = 256 * 1024;

protected:
    // A chunk from the client after OnClientDataAvailable (and, possibly empty, when the
    // remote connects).
    virtual void ProcessClientData(THxProxyClient& client, const QByteArray& bytes) = 0;
    virtual void HandleRemoteData(THxProxyClient& client) = 0;
    virtual void HandleRemoteSessionConnected(THxProxyClient& client) = 0;
    virtual QString VerifyListening() { return {}; }

    // Prepares the remote connection of a client whose header was accepted: hooks its
    // notifications, looks the host up and then connects to port.
    void StartRemote(THxProxyClient& client, const QString& host, const QString& port);
    // Half-closes the client now, or once everything queued to it has been sent.
    void CloseClient(THxProxyClient& client);
    // Sends when the socket exists and is connected; drops the bytes otherwise.
    static void SendData(QTcpSocket* socket, const QByteArray& bytes);
    // Half-closes the remote's sending side once its queue is sent.
    void CloseRemoteSending(THxProxyClient& client);
    // Reads the remote's data that waited for the client's queue to drain.
    bool RemoteMayBeRead(THxProxyClient& client);

    void FireDebugLog(const QString& text);
    void FireClientDataAvailable(THxProxyClient& client, const QByteArray& data);
    void FireRemoteDataAvailable(THxProxyClient& client, const QByteArray& data);

    THxIPSec& Filter() { return filter_; }

    // Marks a client's notification as running; when the last one ends on a client that
    // disconnected meanwhile, the client goes.
    class BusyScope
    {
    public:
        BusyScope(THxGenericProxy& proxy, THxProxyClient& client);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        THxGenericProxy& proxy_;
        THxProxyClient& client_;
    };

    // Runs what a socket notification does; an escaping error is logged, never rethrown.
    template <typename F>
    void Guarded(F&& work) noexcept
    {
        try {
            work();
        } catch (const std::exception& error) {
            HandleBackgroundException(QString::fromLocal8Bit(error.what()));
        } catch (const SilentAbort&) {
            HandleBackgroundException(QStringLiteral("Operation aborted"));
        } catch (...) {
            HandleBackgroundException(QStringLiteral("Unknown error"));
        }
    }

private:
    void HandleNewConnections();
    void HandleClientData(THxProxyClient& client);
    void HandleClientBytesWritten(THxProxyClient& client);
    void HandleClientDisconnected(THxProxyClient& client);
    void HandleRemoteLookupDone(THxProxyClient& client, const QHostInfo& info, const QString& port);
    void HandleRemoteBytesWritten(THxProxyClient& client);
    void HandleRemoteError(THxProxyClient& client, QAbstractSocket::SocketError error);
    void HandleRemoteDisconnected(THxProxyClient& client);
    void RemoteEndedNormally(THxProxyClient& client);
    void DestroyClient(THxProxyClient& client);
    void HandleBackgroundException(const QString& message) noexcept;

    QTcpServer server_;
    THxIPSec filter_;
    std::vector<THxProxyClient*> clients_;
    THxProxyClientFactory clientClass_;
    QString localAddress_;
    int port_ = 0;
    bool active_ = false;
    bool destroying_ = false;
};

// The proxy on real sockets on 127.0.0.1, with origin servers, next hops and clients of the
// test's own.

#include "common/SilentAbort.h"
#include "proxy/THxHttpProxy.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <memory>
#include <sys/socket.h>

namespace {

// Milliseconds that every wait on the proxy is given before the test fails.
constexpr int Patience = 5000;

// These are the exact bytes the proxy must send before closing, compared byte for byte, so any
// change to its replies has to be made here too. The tunnel replies are HTTP/1.0 and carry no
// body.
const QByteArray BadRequest = "HTTP/1.1 400 Bad request\r\nConnection: close\r\n"
                              "Content-Type: text/html\r\n\r\n<HTML><HEAD>\r\n"
                              "<TITLE>Bad request</TITLE>\r\n</HEAD><BODY>\r\n"
                              "<H1>Bad request</H1><P>\r\n</BODY></HTML>\r\n";
const QByteArray HttpClosed = "HTTP/1.1 403 Closed\r\nConnection: close\r\n"
                              "Content-Type: text/html\r\n\r\n<HTML><HEAD>\r\n"
                              "<TITLE>Closed</TITLE>\r\n</HEAD><BODY>\r\n<H1>Closed</H1>\r\n"
                              "HTTP proxy is closed.<P>\r\n</BODY></HTML>\r\n";
const QByteArray IPForbidden =
    "HTTP/1.1 403 Forbidden\r\nConnection: close\r\nContent-Type: text/html\r\n\r\n"
    "<HTML><HEAD>\r\n<TITLE>Forbidden</TITLE>\r\n</HEAD><BODY>\r\n<H1>Forbidden</H1>\r\n"
    "You are not allowed to access the proxy from this IP address<P>\r\n</BODY></HTML>\r\n";
const QByteArray TunnelEstablished = "HTTP/1.0 200 Connection established\r\n\r\n";
const QByteArray TunnelBadRequest = "HTTP/1.0 400 Bad request\r\nConnection: close\r\n\r\n";
const QByteArray TunnelClosed = "HTTP/1.0 403 Closed\r\nConnection: close\r\n\r\n";
// Ok gives a Content-Length, so a client can tell when it has received all of it by waiting for
// Ok.size() bytes.
const QByteArray Ok = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";

// A server on 127.0.0.1 that records what each connection sent. By default it answers every
// complete request header with Ok; Answer replaces that.
class Server : public QObject
{
public:
    // Connections are numbered in the order they are accepted. received[i] holds everything
    // connection i sent, and ended collects the numbers of the connections that have disconnected.
    Server()
    {
        listener.listen(QHostAddress::LocalHost, 0);
        connect(&listener, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = listener.nextPendingConnection()) {
                // The handlers capture the index rather than a reference, because later push_backs
                // may move the vector's elements.
                const int index = static_cast<int>(received.size());
                received.push_back({});
                sockets.push_back(socket);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket, index] {
                    received[index] += socket->readAll();
                    // Answer is called on every read with all the bytes so far, so it must decide
                    // for itself when enough has arrived. It may also be called again after it has
                    // already answered.
                    if (Answer) {
                        Answer(*socket, received[index]);
                    } else if (received[index].endsWith("\r\n\r\n")) {
                        socket->write(Ok);
                    }
                });
                connect(socket, &QTcpSocket::disconnected, this, [this, index] { ended.insert(index); });
            }
        });
    }
    // disconnect(this) drops only the connections whose context is this Server. A disconnected
    // signal sent while a socket is torn down can then no longer reach received or ended.
    ~Server() override
    {
        // The sockets go with the listener, after the members their handlers use.
        for (QTcpSocket* socket : sockets) {
            socket->disconnect(this);
        }
    }
    quint16 Port() const { return listener.serverPort(); }

    // The listener is declared first, so it is destroyed last, taking with it the sockets it
    // parents.
    QTcpServer listener;
    std::vector<QByteArray> received;
    std::vector<QTcpSocket*> sockets;
    QSet<int> ended;
    // When set, Answer replaces the automatic Ok reply entirely.
    std::function<void(QTcpSocket&, QByteArray&)> Answer;
};

// A client of the proxy that collects what it receives and notices the end of the stream.
class Client : public QObject
{
public:
    explicit Client(quint16 port, const QString& from = QStringLiteral("127.0.0.1"))
    {
        socket.bind(QHostAddress(from));
        connect(&socket, &QTcpSocket::readyRead, this, [this] {
            // While reading is false, incoming bytes stay in the socket's buffer. With a small
            // read buffer that buffer fills, and the proxy has to hold back what it forwards.
            if (reading) {
                received += socket.readAll();
            }
        });
        connect(&socket, &QTcpSocket::disconnected, this, [this] { ended = true; });
        socket.connectToHost(QHostAddress::LocalHost, port);
    }
    void Send(const QByteArray& bytes) { socket.write(bytes); }
    bool WaitForEnd() { return QTest::qWaitFor([this] { return ended; }, Patience); }
    // This waits until at least the given number of bytes have been collected, not an exact count,
    // so callers compare the contents afterwards.
    bool WaitFor(qsizetype bytes)
    {
        return QTest::qWaitFor([&] { return received.size() >= bytes; }, Patience);
    }
    // Setting reading alone would not pick up bytes already buffered, since readyRead may not come
    // again for them; readAll drains those.
    void StartReading()
    {
        reading = true;
        received += socket.readAll();
    }

    QTcpSocket socket;
    QByteArray received;
    bool ended = false;
    bool reading = true;
};

// Every {P} in the text is replaced, so a request and its expected forwarded form can both name
// the same port.
QByteArray WithPort(QByteArray text, quint16 port)
{
    return text.replace("{P}", QByteArray::number(port));
}

// A port on 127.0.0.1 where nothing listens.
quint16 ClosedPort()
{
    // The probe listens only until the function returns, so the port it got had a listener a
    // moment ago and has none afterwards.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class TestHxHttpProxy : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void forwardsRewrittenRequest_data();
    void forwardsRewrittenRequest();
    void headerSplitOverReads();
    void requestForAnotherHostEndsTheConnection();
    void nextHopKeepsAbsoluteFormAndAuthenticates();
    void refusals_data();
    void refusals();
    void addressFilterRefusesOtherClients();
    void oversizedFirstHeaderIsRefused();
    void unreachableTargetsEndWithoutReply_data();
    void unreachableTargetsEndWithoutReply();
    void connectTunnel_data();
    void connectTunnel();
    void connectThroughNextHop();
    void remoteEndDeliversEverythingQueued();
    void remoteResetEndsTheClient();
    void failingHandlersAreLoggedAndDataStillFlows();
    void connectionEndingInsideAModalHandler();
    void listenAndProperties();

private:
    // Clients are held in clients_ until cleanup, and the returned reference stays valid because
    // each Client sits on the heap.
    Client& Connect(const QString& from = QStringLiteral("127.0.0.1"))
    {
        clients_.push_back(std::make_unique<Client>(proxy_->ListeningPort(), from));
        return *clients_.back();
    }

    std::unique_ptr<THxHttpProxy> proxy_;
    std::vector<std::unique_ptr<Client>> clients_;
    // These collect what the proxy's data handlers report and how often the remote handler ran;
    // init empties them before each test.
    QByteArray clientData_;
    QByteArray remoteData_;
    int remoteEvents_ = 0;
    QStringList log_;
};

void TestHxHttpProxy::init()
{
    // Each test gets a fresh proxy on a port the system picks. Its handlers are set before Listen,
    // and an empty string from Listen means it is listening.
    proxy_ = std::make_unique<THxHttpProxy>();
    proxy_->SetPort(0);
    clientData_.clear();
    remoteData_.clear();
    remoteEvents_ = 0;
    log_.clear();
    proxy_->OnClientDataAvailable = [this](THxGenericProxy&, THxProxyClient&, const QByteArray& d) {
        clientData_ += d;
    };
    proxy_->OnRemoteDataAvailable = [this](THxGenericProxy&, THxProxyClient&, const QByteArray& d) {
        remoteData_ += d;
        ++remoteEvents_;
    };
    proxy_->OnDebugLog = [this](THxGenericProxy&, const QString& text) { log_ << text; };
    QCOMPARE(proxy_->Listen(), QString());
}

void TestHxHttpProxy::cleanup()
{
    // Clients are destroyed before the proxy, so their sockets close while the proxy still exists.
    clients_.clear();
    proxy_.reset();
}

// The {P} in both columns becomes the origin's port. Only the first request on a connection is
// rewritten: the absolute URL becomes a path, a path that is missing becomes "/", the credentials
// in the URL become an Authorization line added last, and OPTIONS goes out as *.
void TestHxHttpProxy::forwardsRewrittenRequest_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("forwarded");

    QTest::addRow("absolute form to origin form, Host line kept")
        << QByteArray("GET http://127.0.0.1:{P}/a/b?c=1 HTTP/1.1\r\nHost: 127.0.0.1:{P}\r\n"
                      "Proxy-Connection: keep-alive\r\n\r\n")
        << QByteArray("GET /a/b?c=1 HTTP/1.1\r\nHost: 127.0.0.1:{P}\r\n"
                      "Proxy-Connection: keep-alive\r\n\r\n");
    QTest::addRow("no path becomes /")
        << QByteArray("GET http://127.0.0.1:{P} HTTP/1.1\r\nHost: x\r\n\r\n")
        << QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n");
    QTest::addRow("no Host line: an empty one is added last")
        << QByteArray("GET http://127.0.0.1:{P}?q HTTP/1.0\r\nAccept: */*\r\n\r\n")
        << QByteArray("GET /?q HTTP/1.0\r\nAccept: */*\r\nHost: \r\n\r\n");
    QTest::addRow("lower-case Host line keeps its letters")
        << QByteArray("GET http://127.0.0.1:{P}/ HTTP/1.1\r\nhost:abc\r\n\r\n")
        << QByteArray("GET / HTTP/1.1\r\nhost: abc\r\n\r\n");
    QTest::addRow("URL credentials become Basic authorization")
        << QByteArray("GET http://u:p@127.0.0.1:{P}/x HTTP/1.1\r\nHost: h\r\n\r\n")
        << QByteArray("GET /x HTTP/1.1\r\nHost: h\r\nAuthorization: Basic dTpw\r\n\r\n");
    QTest::addRow("OPTIONS with a path goes as *")
        << QByteArray("OPTIONS http://127.0.0.1:{P}/x HTTP/1.1\r\nHost: h\r\n\r\n")
        << QByteArray("OPTIONS * HTTP/1.1\r\nHost: h\r\n\r\n");
    QTest::addRow("body bytes after the header")
        << QByteArray("POST http://127.0.0.1:{P}/f HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n\r\nhello")
        << QByteArray("POST /f HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\n\r\nhello");
    QTest::addRow("a second request for the same host goes on unchanged")
        << QByteArray("GET http://127.0.0.1:{P}/1 HTTP/1.1\r\nHost: h\r\n\r\n"
                      "GET http://127.0.0.1:{P}/2 HTTP/1.1\r\nHost: h\r\n\r\n")
        << QByteArray("GET /1 HTTP/1.1\r\nHost: h\r\n\r\n"
                      "GET http://127.0.0.1:{P}/2 HTTP/1.1\r\nHost: h\r\n\r\n");
}

void TestHxHttpProxy::forwardsRewrittenRequest()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, forwarded);
    Server origin;
    // The POST row ends in its body, not in a blank line, so the default reply would never fire;
    // this Answer covers both endings.
    origin.Answer = [](QTcpSocket& s, QByteArray& got) {
        if (got.endsWith("\r\n\r\n") || got.endsWith("hello")) {
            s.write(Ok);
        }
    };
    request = WithPort(request, origin.Port());
    forwarded = WithPort(forwarded, origin.Port());
    Client& client = Connect();
    client.Send(request);

    // The wait runs until the origin holds at least the expected length, and the exact comparison
    // comes after, so bytes split over several reads are still compared whole.
    QVERIFY(QTest::qWaitFor([&] { return !origin.received.empty() &&
                                         origin.received[0].size() >= forwarded.size(); }, Patience));
    QCOMPARE(origin.received[0], forwarded);
    QCOMPARE(clientData_, request); // reported as the browser sent it
    QVERIFY(client.WaitFor(Ok.size()));
    QVERIFY(client.received.startsWith(Ok));
    QVERIFY(remoteData_.startsWith(Ok));
}

// The request goes out in three pieces: the first 10 bytes, the next 30, and the rest. Only the
// last piece holds the blank line, so after each of the first two the origin must still have
// received nothing.
void TestHxHttpProxy::headerSplitOverReads()
{
    Server origin;
    const QByteArray request = WithPort(
        "POST http://127.0.0.1:{P}/f HTTP/1.1\r\nHost: h\r\nContent-Length: 4\r\n\r\nbody", origin.Port());
    Client& client = Connect();
    for (const QByteArray& piece : {request.left(10), request.mid(10, 30), request.mid(40)}) {
        client.Send(piece);
        QTest::qWait(50);
        // This check is skipped after the last piece, the only one that starts the rest of the
        // request.
        if (!request.mid(40).startsWith(piece)) {
            QVERIFY(origin.received.empty()); // nothing goes before the blank line
        }
    }
    QVERIFY(QTest::qWaitFor([&] { return !origin.received.empty() &&
                                         origin.received[0].endsWith("body"); }, Patience));
    QCOMPARE(origin.received[0], QByteArray("POST /f HTTP/1.1\r\nHost: h\r\nContent-Length: 4\r\n\r\nbody"));
}

// A second request on the same connection names another host and port. The proxy forwards none of
// it and ends the client's connection instead, so the second server never sees the path or the
// cookie.
void TestHxHttpProxy::requestForAnotherHostEndsTheConnection()
{
    Server first;
    Server second;
    Client& client = Connect();
    client.Send(WithPort("GET http://127.0.0.1:{P}/1 HTTP/1.1\r\nHost: a\r\n\r\n", first.Port()));
    QVERIFY(client.WaitFor(Ok.size()));
    client.Send(WithPort("GET http://localhost:{P}/secret HTTP/1.1\r\nHost: b\r\nCookie: c\r\n\r\n",
                         second.Port()));

    QVERIFY(client.WaitForEnd()); // the first server was told to finish, and the client ends
    QCOMPARE(client.received, Ok);
    QCOMPARE(first.received.size(), std::size_t(1));
    QCOMPARE(first.received[0], QByteArray("GET /1 HTTP/1.1\r\nHost: a\r\n\r\n"));
    QVERIFY(second.received.empty());

    // The browser repeats it on a new connection, which gets its own remote.
    Client& retry = Connect();
    retry.Send(WithPort("GET http://localhost:{P}/secret HTTP/1.1\r\nHost: b\r\n\r\n", second.Port()));
    QVERIFY(retry.WaitFor(Ok.size()));
    QCOMPARE(second.received.size(), std::size_t(1));
}

// Through a next hop the request keeps its absolute form, minus the default port 80. A
// Proxy-Authorization line built from the next hop's username and password is added last.
void TestHxHttpProxy::nextHopKeepsAbsoluteFormAndAuthenticates()
{
    Server nextHop;
    proxy_->NextHopHTTP.SetAddress("127.0.0.1");
    proxy_->NextHopHTTP.SetPort(nextHop.Port());
    proxy_->NextHopHTTP.SetUsername("nu");
    proxy_->NextHopHTTP.SetPassword("np");
    Client& client = Connect();
    client.Send("GET http://example.test:80/x HTTP/1.1\r\nHost: example.test\r\n\r\n");
    QVERIFY(client.WaitFor(Ok.size()));
    QCOMPARE(nextHop.received[0],
             QByteArray("GET http://example.test/x HTTP/1.1\r\nHost: example.test\r\n"
                        "Proxy-Authorization: Basic bnU6bnA=\r\n\r\n"));
}

// Each row gives a request, the EnabledTypes mask, and the exact reply the client must get before
// the proxy closes the connection.
void TestHxHttpProxy::refusals_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<unsigned>("enabled");
    QTest::addColumn<QByteArray>("reply");

    // One bit enables plain requests and the other enables tunnels; a row with only one bit set
    // checks that the other kind is refused.
    const unsigned both = ptHTTPEnabled | ptTCPTunnelEnabled;
    QTest::addRow("OPTIONS *") << QByteArray("OPTIONS * HTTP/1.1\r\nHost: h\r\n\r\n") << both << BadRequest;
    QTest::addRow("no space") << QByteArray("GARBAGE\r\n\r\n") << both << BadRequest;
    QTest::addRow("no second space") << QByteArray("GET http://h/\r\n\r\n") << both << BadRequest;
    QTest::addRow("plain requests disabled")
        << QByteArray("GET http://h/ HTTP/1.1\r\n\r\n") << unsigned(ptTCPTunnelEnabled) << HttpClosed;
    QTest::addRow("tunnels disabled")
        << QByteArray("CONNECT h:443 HTTP/1.1\r\n\r\n") << unsigned(ptHTTPEnabled) << TunnelClosed;
    // A tunnel target must be host:port with exactly one colon and single spaces; anything else
    // gets the tunnel form of Bad request.
    QTest::addRow("CONNECT without port") << QByteArray("CONNECT h HTTP/1.1\r\n\r\n") << both
                                          << TunnelBadRequest;
    QTest::addRow("CONNECT with two colons") << QByteArray("CONNECT ::1:443 HTTP/1.1\r\n\r\n")
                                             << both << TunnelBadRequest;
    QTest::addRow("CONNECT with two spaces in a row")
        << QByteArray("CONNECT  h:443 HTTP/1.1\r\n\r\n") << both << TunnelBadRequest;
}

// EnabledTypes is changed after Listen, so the proxy reads it for each request rather than at
// start.
void TestHxHttpProxy::refusals()
{
    QFETCH(QByteArray, request);
    QFETCH(unsigned, enabled);
    QFETCH(QByteArray, reply);
    proxy_->EnabledTypes = enabled;
    Client& client = Connect();
    client.Send(request);
    QVERIFY(client.WaitForEnd());
    QCOMPARE(client.received, reply);
}

void TestHxHttpProxy::addressFilterRefusesOtherClients()
{
    proxy_->SetAllowedIP({"localhost"});
    bool headerSeen = false;
    proxy_->OnClientHeaderAvailable = [&](THxHttpProxy&, THxProxyClient&, THxProxyHeaderArgs&) {
        headerSeen = true;
    };
    Server origin;
    Client& stranger = Connect(QStringLiteral("127.0.0.2"));
    stranger.Send(WithPort("GET http://127.0.0.1:{P}/ HTTP/1.1\r\n\r\n", origin.Port()));
    QVERIFY(stranger.WaitForEnd());
    QCOMPARE(stranger.received, IPForbidden);
    QVERIFY(!headerSeen);
    QVERIFY(origin.received.empty());

    Client& local = Connect();
    local.Send(WithPort("GET http://127.0.0.1:{P}/ HTTP/1.1\r\n\r\n", origin.Port()));
    QVERIFY(local.WaitFor(Ok.size()));
    QVERIFY(headerSeen);
}

void TestHxHttpProxy::oversizedFirstHeaderIsRefused()
{
    Client& client = Connect();
    // A header of more than 70 KiB that never reaches a blank line is answered with Bad request;
    // the proxy does not keep waiting for its end.
    client.Send("GET http://h/ HTTP/1.1\r\nX: " + QByteArray(70 * 1024, 'x'));
    QVERIFY(client.WaitForEnd());
    QCOMPARE(client.received, BadRequest);
}

// lookedUp says whether the lookup, connect and disconnect handlers are all expected to run. A
// host that cannot be found and a request that names no host fail before any of them; a refused
// connect still reports all three.
void TestHxHttpProxy::unreachableTargetsEndWithoutReply_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("lookedUp");
    QTest::addRow("unresolvable host") << QByteArray("GET http://no-such-host.invalid/ HTTP/1.1\r\n\r\n")
                                       << false;
    QTest::addRow("origin form names no host") << QByteArray("GET /x HTTP/1.1\r\nHost: h\r\n\r\n")
                                               << false;
    QTest::addRow("refused connect")
        << WithPort("GET http://127.0.0.1:{P}/ HTTP/1.1\r\n\r\n", ClosedPort()) << true;
    QTest::addRow("refused tunnel") << WithPort("CONNECT 127.0.0.1:{P} HTTP/1.1\r\n\r\n", ClosedPort())
                                    << true;
}

void TestHxHttpProxy::unreachableTargetsEndWithoutReply()
{
    QFETCH(QByteArray, request);
    QFETCH(bool, lookedUp);
    bool lookupDone = false;
    bool remoteConnect = false;
    bool remoteDisconnect = false;
    proxy_->OnRemoteDNSLookupDone = [&](THxGenericProxy&, THxProxyClient&) { lookupDone = true; };
    proxy_->OnRemoteConnect = [&](THxGenericProxy&, THxProxyClient&) { remoteConnect = true; };
    proxy_->OnRemoteDisconnect = [&](THxGenericProxy&, THxProxyClient&) { remoteDisconnect = true; };
    Client& client = Connect();
    client.Send(request);
    QVERIFY(client.WaitForEnd());
    // An unreachable target gets no reply bytes at all, only the closed connection.
    QCOMPARE(client.received, QByteArray());
    QCOMPARE(lookupDone, lookedUp);
    QCOMPARE(remoteConnect, lookedUp);
    QCOMPARE(remoteDisconnect, lookedUp);
}

void TestHxHttpProxy::connectTunnel_data()
{
    QTest::addColumn<QByteArray>("method");
    QTest::addRow("CONNECT") << QByteArray("CONNECT");
    // The method is matched in any letter case.
    QTest::addRow("lower-case connect") << QByteArray("connect");
}

// Bytes sent in the same write as the CONNECT header ("early") reach the endpoint once the tunnel
// is set up, ahead of later data. clientData_ reports the header as well as the tunnelled bytes,
// while remoteData_ holds only the endpoint's reply.
void TestHxHttpProxy::connectTunnel()
{
    QFETCH(QByteArray, method);
    Server endpoint;
    endpoint.Answer = [](QTcpSocket& s, QByteArray& got) {
        if (got.endsWith("ping")) {
            s.write("pong");
        }
    };
    const QByteArray request = method + WithPort(" 127.0.0.1:{P} HTTP/1.1\r\nHost: x:443\r\n\r\n",
                                                 endpoint.Port());
    Client& client = Connect();
    client.Send(request + "early");
    QVERIFY(client.WaitFor(TunnelEstablished.size()));
    QCOMPARE(client.received, TunnelEstablished);
    QVERIFY(QTest::qWaitFor([&] { return !endpoint.received.empty() &&
                                         endpoint.received[0] == "early"; }, Patience));
    client.Send("ping");
    QVERIFY(client.WaitFor(TunnelEstablished.size() + 4));
    QCOMPARE(client.received, TunnelEstablished + "pong");
    QCOMPARE(endpoint.received[0], QByteArray("earlyping"));
    QCOMPARE(clientData_, request + "early" + "ping");
    QCOMPARE(remoteData_, QByteArray("pong"));
}

// The next hop answers the forwarded connect with a status line but holds back its blank line.
// Until that blank line arrives, the proxy passes nothing to the client and does not call its
// remote data handler.
void TestHxHttpProxy::connectThroughNextHop()
{
    Server nextHop;
    QTcpSocket* hop = nullptr;
    nextHop.Answer = [&](QTcpSocket& s, QByteArray& got) {
        // hop is set only on the first complete header, so later reads on the same connection do
        // not write the status line again.
        if (got.endsWith("\r\n\r\n") && !hop) {
            hop = &s;
            s.write("HTTP/1.1 200 OK\r\n");
        }
    };
    proxy_->NextHopTCPTunnel.SetAddress("127.0.0.1");
    proxy_->NextHopTCPTunnel.SetPort(nextHop.Port());
    proxy_->NextHopTCPTunnel.SetUsername("nu");
    proxy_->NextHopTCPTunnel.SetPassword("np");
    Client& client = Connect();
    client.Send("connect secure.test:443 HTTP/1.1\r\nHost: secure.test:443\r\n\r\n");
    QVERIFY(QTest::qWaitFor([&] { return hop != nullptr; }, Patience));
    QCOMPARE(nextHop.received[0],
             QByteArray("connect secure.test:443 HTTP/1.1\r\nHost: secure.test:443\r\n"
                        "Proxy-Authorization: Basic bnU6bnA=\r\n\r\n"));
    QTest::qWait(100);
    QCOMPARE(client.received, QByteArray()); // nothing before the next hop's blank line
    QCOMPARE(remoteEvents_, 0);

    hop->write("Via: hop\r\n\r\nTLS");
    // The 32 bytes are the 17-byte status line, the 12 bytes "Via: hop" plus its line end and the
    // blank line, and the 3 bytes "TLS". They reach the client together.
    QVERIFY(client.WaitFor(32));
    QCOMPARE(client.received, QByteArray("HTTP/1.1 200 OK\r\nVia: hop\r\n\r\nTLS"));
    // Only the bytes after the next hop's blank line count as remote data, and they are reported
    // in one call.
    QCOMPARE(remoteEvents_, 1);
    QCOMPARE(remoteData_, QByteArray("TLS"));
}

void TestHxHttpProxy::remoteEndDeliversEverythingQueued()
{
    // The 8 MiB body is far more than the client's 64 KiB read buffer and the socket buffers can
    // hold, so the proxy must keep the rest queued while the origin has already closed.
    const QByteArray body(8 * 1024 * 1024, 'b');
    Server origin;
    origin.Answer = [&](QTcpSocket& s, QByteArray& got) {
        if (got.endsWith("\r\n\r\n")) {
            s.write("HTTP/1.0 200 OK\r\n\r\n" + body);
            s.disconnectFromHost(); // closes once everything is written
        }
    };
    Client& client = Connect();
    client.socket.setReadBufferSize(64 * 1024);
    client.reading = false; // a slow reader: the proxy has to hold back
    client.Send(WithPort("GET http://127.0.0.1:{P}/big HTTP/1.0\r\n\r\n", origin.Port()));
    // Connection 0 at the origin ends once it has written everything, before the client has read
    // anything.
    QVERIFY(QTest::qWaitFor([&] { return origin.ended.contains(0); }, 20000));

    client.StartReading();
    // StartReading runs on every poll, draining the socket in case no further readyRead comes for
    // bytes already buffered.
    QVERIFY(QTest::qWaitFor([&] { client.StartReading(); return client.ended; }, 20000));
    // 19 is the length of the reply header "HTTP/1.0 200 OK" with its line end and blank line;
    // with the body, every byte must arrive before the end.
    QCOMPARE(client.received.size(), qsizetype(19 + body.size()));
    QVERIFY(client.received.endsWith(body.right(16)));
}

void TestHxHttpProxy::remoteResetEndsTheClient()
{
    Server origin;
    origin.Answer = [](QTcpSocket& s, QByteArray& got) {
        if (got.endsWith("\r\n\r\n")) {
            s.write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\npartial");
            // flush hands the partial reply to the system before the socket is reset.
            s.flush();
            // A linger time of zero makes the close send a reset instead of an orderly end; the
            // client only has to see its connection end.
            const linger reset{1, 0};
            ::setsockopt(static_cast<int>(s.socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset,
                         sizeof reset);
            s.abort();
        }
    };
    Client& client = Connect();
    client.Send(WithPort("GET http://127.0.0.1:{P}/ HTTP/1.1\r\n\r\n", origin.Port()));
    QVERIFY(client.WaitForEnd());
}

// The client handler throws a std::exception on its first call only; the remote handler throws
// SilentAbort every time. Both are logged with the prefix shown, SilentAbort as "Operation
// aborted", and both requests and both replies still go through. clientChunks of 2 shows that each
// request arrived as one chunk.
void TestHxHttpProxy::failingHandlersAreLoggedAndDataStillFlows()
{
    int clientChunks = 0;
    proxy_->OnClientDataAvailable = [&](THxGenericProxy&, THxProxyClient&, const QByteArray&) {
        if (++clientChunks == 1) {
            throw std::runtime_error("boom");
        }
    };
    proxy_->OnRemoteDataAvailable = [](THxGenericProxy&, THxProxyClient&, const QByteArray&) {
        throw SilentAbort{};
    };
    Server origin;
    Client& client = Connect();
    client.Send(WithPort("GET http://127.0.0.1:{P}/1 HTTP/1.1\r\nHost: h\r\n\r\n", origin.Port()));
    QVERIFY(client.WaitFor(Ok.size()));
    QCOMPARE(client.received, Ok);
    client.Send(WithPort("GET http://127.0.0.1:{P}/2 HTTP/1.1\r\nHost: h\r\n\r\n", origin.Port()));
    QVERIFY(client.WaitFor(2 * Ok.size()));
    QCOMPARE(clientChunks, 2);
    QVERIFY(log_.contains("Background exception in server: boom"));
    QVERIFY(log_.contains("Background exception in server: Operation aborted"));
}

void TestHxHttpProxy::connectionEndingInsideAModalHandler()
{
    // A data handler that shows a modal box lets other events run; the client may end meanwhile.
    Server origin;
    // The client is held here, not in clients_, so the handler can destroy it while the proxy is
    // still inside its remote data callback.
    std::unique_ptr<Client> client;
    bool handled = false;
    proxy_->OnRemoteDataAvailable = [&](THxGenericProxy&, THxProxyClient&, const QByteArray&) {
        client.reset(); // the browser goes away
        QEventLoop modal;
        QTimer::singleShot(200, &modal, &QEventLoop::quit);
        // The nested loop runs for 200 ms, in which the proxy gets the client's disconnect while
        // it is still inside the handler.
        modal.exec();
        handled = true;
    };
    client = std::make_unique<Client>(proxy_->ListeningPort());
    client->Send(WithPort("GET http://127.0.0.1:{P}/ HTTP/1.1\r\n\r\n", origin.Port()));
    QVERIFY(QTest::qWaitFor([&] { return handled; }, Patience));
    // The short wait lets the proxy process what is left after the handler returns, before the
    // next client connects.
    QTest::qWait(50);

    // The proxy goes on serving.
    proxy_->OnRemoteDataAvailable = nullptr;
    // Before this client connects, the handler is cleared, so its data passes through without
    // destroying anything.
    Client& next = Connect();
    next.Send(WithPort("GET http://127.0.0.1:{P}/ HTTP/1.1\r\n\r\n", origin.Port()));
    QVERIFY(next.WaitFor(Ok.size()));
}

// The port and local address can only be written while the proxy is not listening, and writing
// them while active throws logic_error. Calling Listen again while active returns an empty string.
// A Listen that fails returns its error text and leaves the proxy inactive, so the port can still
// be written.
void TestHxHttpProxy::listenAndProperties()
{
    QVERIFY(proxy_->Active());
    QCOMPARE(proxy_->Listen(), QString()); // already listening: nothing happens
    try {
        proxy_->SetPort(1234);
        QFAIL("Port written while active");
    } catch (const std::logic_error& error) {
        QCOMPARE(QByteArray(error.what()),
                 QByteArray("Port property can only be modified when proxy is not active"));
    }
    QVERIFY_THROWS_EXCEPTION(std::logic_error, proxy_->SetLocalAddress("127.0.0.1"));

    THxHttpProxy second;
    QCOMPARE(second.Port(), 8080);
    // proxy_ already holds this port, so the second Listen cannot bind it.
    second.SetPort(proxy_->ListeningPort());
    const QString error = second.Listen();
    QVERIFY(!error.isEmpty());
    QVERIFY(!second.Active());
    second.SetPort(0); // still writable
    QCOMPARE(second.Listen(), QString());

    proxy_->Close();
    QVERIFY(!proxy_->Active());
    // After Close the proxy is inactive, so the port can be written again without throwing.
    proxy_->SetPort(0);
}

// The sockets need an event loop but no widgets, so a core application is enough.
QTEST_GUILESS_MAIN(TestHxHttpProxy)
#include "tst_hxhttpproxy.moc"

// A real browser (QtWebEngine) loads a page through the proxy whose resources come from two
// local sites; each resource must come from its own site, although the browser reuses its
// proxy connections across sites.

#include "proxy/THxHttpProxy.h"

#include <QApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

// A small keep-alive HTTP server with fixed resources; it records the paths it served.
class Site : public QObject
{
public:
    // Each accepted connection gets its own heap buffer, which lives as long as its socket: the
    // destroyed handler deletes it, and the deleteLater on disconnect is what brings that about.
    // Bytes pile up in the buffer until a blank line ends a header. Only headers are looked for,
    // so any request body would stay in the buffer as the start of the next header.
    explicit Site(QMap<QByteArray, QByteArray> resources) : resources_(std::move(resources))
    {
        // Port 0 lets the system pick a free loopback port; Port() reads it back.
        listener_.listen(QHostAddress::LocalHost, 0);
        connect(&listener_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = listener_.nextPendingConnection()) {
                auto* buffer = new QByteArray;
                connect(socket, &QObject::destroyed, this, [buffer] { delete buffer; });
                connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                    *buffer += socket->readAll();
                    // Several pipelined requests can arrive in one read, so the loop serves every
                    // complete header in the buffer, oldest first.
                    for (qsizetype end; (end = buffer->indexOf("\r\n\r\n")) >= 0;) {
                        const QByteArray header = buffer->left(end);
                        // The header and its four-byte blank line are removed, so the next search
                        // starts at the next request.
                        buffer->remove(0, end + 4);
                        Serve(*socket, header);
                    }
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    quint16 Port() const { return listener_.serverPort(); }
    // Every path asked for, in the order asked, including ones answered with 404; the test checks
    // which site saw which path.
    QList<QByteArray> served;

private:
    void Serve(QTcpSocket& socket, const QByteArray& header)
    {
        // The target is the second space-separated field of the request line, e.g. "GET /a1.js
        // HTTP/1.1" gives "/a1.js".
        QByteArray path = header.split(' ').value(1);
        if (path.startsWith("http://")) {
            // Later requests on a proxy connection keep their absolute form, which every
            // server must accept.
            path = path.mid(path.indexOf('/', 7));
        }
        served << path;
        const QByteArray body = resources_.value(path);
        // An unknown path gets an empty body and 404, and it is still recorded in served.
        const QByteArray status = resources_.contains(path) ? "200 OK" : "404 Not Found";
        const QByteArray type = path.endsWith(".js") ? "application/javascript" : "text/html";
        // Content-Length is what lets the browser keep the connection open and send its next
        // request on it.
        socket.write("HTTP/1.1 " + status + "\r\nContent-Type: " + type +
                     "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    }

    QTcpServer listener_;
    QMap<QByteArray, QByteArray> resources_;
};

} // namespace

class TestBrowserThroughProxy : public QObject
{
    Q_OBJECT

private slots:
    void eachResourceComesFromItsOwnSite();
};

// The page on site a loads four scripts, alternating between a and b, and each script appends its
// name to the title. If the proxy sent a request on a reused connection to the wrong site, that
// script would come back 404, the title would miss it, and the wrong site's served list would show
// the path.
void TestBrowserThroughProxy::eachResourceComesFromItsOwnSite()
{
    THxHttpProxy proxy;
    // main picks this port before the application starts, so the browser's command-line flags can
    // name it too.
    proxy.SetPort(qEnvironmentVariableIntValue("BAGKUR_TEST_PROXY_PORT"));
    proxy.SetAllowedIP({"localhost"});
    QCOMPARE(proxy.Listen(), QString());

    Site b({{"/b1.js", "document.title += 'B1';"}, {"/b2.js", "document.title += 'B2';"}});
    const QByteArray bUrl = "http://localhost:" + QByteArray::number(b.Port());
    Site a({{"/index.html",
             "<html><head><title>T</title>"
             "<script src='/a1.js'></script><script src='" + bUrl + "/b1.js'></script>"
             "<script src='/a2.js'></script><script src='" + bUrl + "/b2.js'></script>"
             "</head><body>two sites</body></html>"},
            {"/a1.js", "document.title += 'A1';"},
            {"/a2.js", "document.title += 'A2';"}});

    QWebEnginePage page;
    bool loaded = false;
    connect(&page, &QWebEnginePage::loadFinished, this, [&](bool ok) { loaded = ok; });
    page.load(QUrl(QStringLiteral("http://127.0.0.1:%1/index.html").arg(a.Port())));
    QVERIFY(QTest::qWaitFor([&] { return loaded; }, 30000));

    // "T" followed by A1, B1, A2, B2 proves that every script ran, in document order.
    QCOMPARE(page.title(), QStringLiteral("TA1B1A2B2"));
    for (const QByteArray& path : a.served) {
        QVERIFY2(!path.contains("/b"), path.constData());
    }
    for (const QByteArray& path : b.served) {
        QVERIFY2(!path.contains("/a") && !path.contains("index"), path.constData());
    }
    QVERIFY(a.served.contains("/a1.js") && a.served.contains("/a2.js"));
    QVERIFY(b.served.contains("/b1.js") && b.served.contains("/b2.js"));
}

int main(int argc, char** argv)
{
    // The browser goes through our proxy for loopback too, which it would otherwise bypass.
    QTcpServer probe;
    // The probe only borrows a free port. It closes again so the proxy can bind that port in the
    // test.
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    qputenv("BAGKUR_TEST_PROXY_PORT", QByteArray::number(port));
    // QtWebEngine reads these flags when it starts, so they must be set before the QApplication is
    // built.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            "--proxy-server=http://127.0.0.1:" + QByteArray::number(port) +
                " --proxy-bypass-list=<-loopback> --disable-gpu --no-first-run");
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine needs shared OpenGL contexts, and the attribute must be set before the
    // application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestBrowserThroughProxy test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_browserthroughproxy.moc"

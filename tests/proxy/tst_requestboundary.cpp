/*
 * Tests RequestBoundary, which is built from a host, a port and the first request header, then fed
 * the bytes that follow on the same client connection. Each Feed result carries Held, text to pass
 * ahead of the current chunk, and Prefix, how many leading bytes of that chunk may pass. Stopped
 * reports that a request to another origin, or one the boundary cannot follow, was reached. The
 * passed bytes and the stop flag must come out the same whether the stream arrives whole, in
 * pieces of 7, one byte at a time, or split in two at every position.
 */
#include "proxy/RequestBoundary.h"

#include <QTest>

namespace {

// The request the connection opened with. Every boundary here is built for a.test on port 80 and
// judges later requests against it.
const char* const First = "GET http://a.test/1 HTTP/1.1\r\nHost: a.test\r\n\r\n";

// What the boundary lets through of stream, fed whole, or in pieces of the given size.
QByteArray Passed(const QByteArray& stream, int piece, bool& stopped)
{
    RequestBoundary boundary("a.test", "80", First);
    QByteArray passed;
    // A piece of stream size plus one feeds everything in a single call. The last chunk may be
    // shorter, since mid clips at the end.
    for (qsizetype at = 0; at < stream.size(); at += piece) {
        const QByteArray chunk = stream.mid(at, piece);
        const auto pass = boundary.Feed(std::string_view(chunk.constData(), chunk.size()));
        passed += QByteArray::fromStdString(pass.Held);
        // Only the first Prefix bytes of this chunk pass; the rest is held for later or cut off at
        // a stop.
        passed += chunk.left(static_cast<qsizetype>(pass.Prefix));
    }
    stopped = boundary.Stopped();
    return passed;
}

} // namespace

class TestRequestBoundary : public QObject
{
    Q_OBJECT

private slots:
    void feed_data();
    void feed();
};

void TestRequestBoundary::feed_data()
{
    QTest::addColumn<QByteArray>("stream"); // what follows the first header
    QTest::addColumn<QByteArray>("passed");
    QTest::addColumn<bool>("stopped");

    const QByteArray same = "GET http://a.test/2 HTTP/1.1\r\nHost: a.test\r\n\r\n";
    // The target names no host and the Host header differs in case, yet the row expects it to
    // pass, so the host comparison ignores case.
    const QByteArray sameOrigin = "GET /3 HTTP/1.1\r\nHost: A.TEST\r\n\r\n";
    const QByteArray other = "GET http://b.test/ HTTP/1.1\r\nHost: b.test\r\nCookie: x\r\n\r\n";
    const QByteArray otherPort = "GET http://a.test:8080/ HTTP/1.1\r\n\r\n";
    // Content-Length 40 covers the embedded b.test request (31 bytes with its blank line) plus the
    // 9 digits. All of it is body, so it must not stop the boundary.
    const QByteArray post = "POST http://a.test/f HTTP/1.1\r\nContent-Length: 40\r\n\r\n"
                            "GET http://b.test/ HTTP/1.1\r\n\r\n012345678";
    // A chunk of size 5 with an extension, then the last chunk and a trailer. The boundary must
    // read past the trailer's blank line before the other-host request stops it.
    const QByteArray chunked = "POST http://a.test/c HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n"
                               "5;x=1\r\nhello\r\n0\r\nTrailer: t\r\n\r\n";

    QTest::addRow("same host passes") << same + sameOrigin << same + sameOrigin << false;
    // The stop keeps everything before the other request, and nothing after it passes, even a
    // later same-host request.
    QTest::addRow("another host stops") << same + other + same << same << true;
    // Port 8080 differs from the boundary's 80, so the very first request stops it and nothing
    // passes.
    QTest::addRow("another port stops") << otherPort << QByteArray() << true;
    QTest::addRow("a body is not taken for a request") << post + same << post + same << false;
    QTest::addRow("chunked body") << chunked + other << chunked << true;
    QTest::addRow("CONNECT on a kept-alive connection stops")
        << QByteArray("CONNECT a.test:80 HTTP/1.1\r\n\r\n") << QByteArray() << true;
    // An unreadable body length lets its header pass but stops there, since the next request's
    // start cannot be located.
    QTest::addRow("unreadable Content-Length stops")
        << QByteArray("POST http://a.test/ HTTP/1.1\r\nContent-Length: x\r\n\r\n")
        << QByteArray("POST http://a.test/ HTTP/1.1\r\nContent-Length: x\r\n\r\n") << true;
    // Twenty bytes do not complete a header, so nothing passes yet and the boundary has not
    // stopped.
    QTest::addRow("incomplete header is held") << same.left(20) << QByteArray() << false;
}

void TestRequestBoundary::feed()
{
    QFETCH(QByteArray, stream);
    QFETCH(QByteArray, passed);
    QFETCH(bool, stopped);
    // Whole, in two pieces at every point, and one byte at a time: the same result.
    for (int piece : {int(stream.size()) + 1, 1, 7}) {
        bool wasStopped = false;
        QCOMPARE(Passed(stream, piece, wasStopped), passed);
        QCOMPARE(wasStopped, stopped);
    }
    // Each two-piece split cuts a header or chunk line somewhere, and the passed bytes must still
    // match.
    for (qsizetype split = 1; split < stream.size(); ++split) {
        RequestBoundary boundary("a.test", "80", First);
        QByteArray got;
        for (const QByteArray& chunk : {stream.left(split), stream.mid(split)}) {
            const auto pass = boundary.Feed(std::string_view(chunk.constData(), chunk.size()));
            got += QByteArray::fromStdString(pass.Held) + chunk.left(qsizetype(pass.Prefix));
        }
        QCOMPARE(got, passed);
    }
}

QTEST_APPLESS_MAIN(TestRequestBoundary)
#include "tst_requestboundary.moc"

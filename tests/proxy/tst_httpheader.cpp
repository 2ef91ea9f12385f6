/*
 * Table-driven checks of the proxy's header helpers. SplitUrl breaks a URL into protocol, user,
 * password, host, port and path; JoinUrl builds a URL from those six parts; ReadHeaderField and
 * WriteHeaderField read and replace one field in a raw request header. Each slot takes its rows
 * from the _data slot of the same name, so a new case needs only one more addRow line. Nothing
 * here needs an event loop, so the tests run without an application object.
 */
#include "proxy/HttpHeader.h"

#include <QTest>

class TestHttpHeader : public QObject
{
    Q_OBJECT

private slots:
    void splitUrl_data();
    void splitUrl();
    void joinUrl_data();
    void joinUrl();
    void readHeaderField_data();
    void readHeaderField();
    void writeHeaderField_data();
    void writeHeaderField();
};

void TestHttpHeader::splitUrl_data()
{
    QTest::addColumn<QByteArray>("url");
    // The order of this list must match the got list built in splitUrl, field for field.
    QTest::addColumn<QStringList>("parts"); // proto user pass host port path

    QTest::addRow("everything") << QByteArray("http://u:p@h:81/x?y")
                                << QStringList{"http", "u", "p", "h", "81", "/x?y"};
    QTest::addRow("host only") << QByteArray("http://example.com")
                               << QStringList{"http", "", "", "example.com", "", ""};
    QTest::addRow("query without path") << QByteArray("http://h?q=1")
                                        << QStringList{"http", "", "", "h", "", "?q=1"};
    QTest::addRow("user without password") << QByteArray("http://u@h/x")
                                           << QStringList{"http", "u", "", "h", "", "/x"};
    // When a URL names no protocol at all, Proto still comes back as "http", both for a bare path
    // and for "HTTP:" without slashes, and the scheme is returned lower-cased.
    QTest::addRow("origin form names no host") << QByteArray("/BEOS/prog.html")
                                               << QStringList{"http", "", "", "", "", ""};
    QTest::addRow("http: without slashes") << QByteArray("HTTP:foo")
                                           << QStringList{"http", "", "", "", "", ""};
    // For a scheme with no slashes, the text before the @ lands in User and the text after it in
    // Host.
    QTest::addRow("mailto") << QByteArray("mailto:a@b")
                            << QStringList{"mailto", "a", "", "b", "", ""};
    // A relative path loses its leading ../ segments and gets no protocol.
    QTest::addRow("relative") << QByteArray("../../x/y") << QStringList{"", "", "", "", "", "/x/y"};
    // A bare host:port is read as a host and a port, not as a protocol followed by a path.
    QTest::addRow("bare host and port") << QByteArray("h:8081")
                                        << QStringList{"", "", "", "h", "8081", ""};
    QTest::addRow("asterisk") << QByteArray("*") << QStringList{"", "", "", "*", "", ""};
    // Empty input gives six empty parts, with no default protocol.
    QTest::addRow("empty") << QByteArray() << QStringList{"", "", "", "", "", ""};
}

void TestHttpHeader::splitUrl()
{
    QFETCH(QByteArray, url);
    QFETCH(QStringList, parts);
    const UrlParts p = SplitUrl(url.toStdString());
    const QStringList got{QString::fromStdString(p.Proto), QString::fromStdString(p.User),
                          QString::fromStdString(p.Pass),  QString::fromStdString(p.Host),
                          QString::fromStdString(p.Port),  QString::fromStdString(p.Path)};
    QCOMPARE(got, parts);
}

void TestHttpHeader::joinUrl_data()
{
    QTest::addColumn<QStringList>("parts");
    QTest::addColumn<QByteArray>("url");
    // JoinUrl leaves out port 80 but keeps any other port. It adds no second colon when Proto
    // already ends in one, and it writes "://" even when Proto is empty.
    QTest::addRow("port 80 left out") << QStringList{"http", "", "", "h", "80", "/x"}
                                      << QByteArray("http://h/x");
    QTest::addRow("other port and credentials") << QStringList{"http", "u", "p", "h", "81", "/x?y"}
                                                << QByteArray("http://u:p@h:81/x?y");
    QTest::addRow("proto ending in colon") << QStringList{"http:", "", "", "h", "", ""}
                                           << QByteArray("http://h");
    QTest::addRow("empty proto") << QStringList{"", "", "", "h", "", "/"} << QByteArray("://h/");
}

void TestHttpHeader::joinUrl()
{
    QFETCH(QStringList, parts);
    QFETCH(QByteArray, url);
    // The braces fill UrlParts in declaration order (Proto, User, Pass, Host, Port, Path), the
    // same order as the parts column.
    const UrlParts p{parts[0].toStdString(), parts[1].toStdString(), parts[2].toStdString(),
                     parts[3].toStdString(), parts[4].toStdString(), parts[5].toStdString()};
    QCOMPARE(QByteArray::fromStdString(JoinUrl(p)), url);
}

void TestHttpHeader::readHeaderField_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("value");
    // The name matches in any letter case. Blanks and tabs after the colon are skipped, but
    // trailing blanks stay in the value. The name must be followed directly by its colon, and the
    // search stops at the blank line. The first line is never taken as a field, so "Host: x"
    // written as the first line is not found.
    QTest::addRow("found") << QByteArray("GET / HTTP/1.1\r\nHost: a.b\r\n\r\n") << QByteArray("a.b");
    QTest::addRow("any case, tabs skipped, trailing blanks kept")
        << QByteArray("GET / HTTP/1.1\r\nhOST:\t a.b \r\n\r\n") << QByteArray("a.b ");
    QTest::addRow("blank before the colon does not match")
        << QByteArray("GET / HTTP/1.1\r\nHost : a\r\n\r\n") << QByteArray();
    QTest::addRow("only inside the header")
        << QByteArray("GET / HTTP/1.1\r\nX: 1\r\n\r\nHost: body") << QByteArray();
    QTest::addRow("request line never matches") << QByteArray("Host: x\r\n\r\n") << QByteArray();
}

void TestHttpHeader::readHeaderField()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, value);
    // Every row looks up the Host field; a field that is not found gives an empty value.
    QCOMPARE(QByteArray::fromStdString(ReadHeaderField(header.toStdString(), "Host")), value);
}

void TestHttpHeader::writeHeaderField_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<QByteArray>("written");
    // The old value is replaced with a single space and the new value, and the field name keeps
    // the case it had. A missing field is added as the last line before the blank line. In both
    // cases the body after the header is left as it was.
    QTest::addRow("replaced, name kept as received")
        << QByteArray("GET / HTTP/1.1\r\nhost:   old\r\nX: 1\r\n\r\nbody")
        << QByteArray("GET / HTTP/1.1\r\nhost: new\r\nX: 1\r\n\r\nbody");
    QTest::addRow("added as the last line")
        << QByteArray("GET / HTTP/1.1\r\nX: 1\r\n\r\nbody")
        << QByteArray("GET / HTTP/1.1\r\nX: 1\r\nHost: new\r\n\r\nbody");
}

void TestHttpHeader::writeHeaderField()
{
    QFETCH(QByteArray, header);
    QFETCH(QByteArray, written);
    std::string h = header.toStdString();
    WriteHeaderField(h, "Host", "new");
    QCOMPARE(QByteArray::fromStdString(h), written);
}

// The tests are plain function calls, so no application object is created.
QTEST_APPLESS_MAIN(TestHttpHeader)
#include "tst_httpheader.moc"

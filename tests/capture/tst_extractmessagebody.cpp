#include "capture/ExtractMessageBody.h"

#include <QTest>

namespace {

QByteArray Bytes(const char* text, qsizetype size)
{
    return QByteArray(text, size);
}

} // namespace

class TestExtractMessageBody : public QObject
{
    Q_OBJECT

private slots:
    void extract_data();
    void extract();
};

void TestExtractMessageBody::extract_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QByteArray>("body");

    QTest::addRow("Content-Language: header, empty line and one byte cut")
        << QByteArray("POST / HTTP/1.1\r\nContent-Language: tr\r\n\r\nXBODY") << QByteArray("BODY");
    QTest::addRow("Content-length with lower-case l is cut")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-length: 5\r\n\r\nXBODY") << QByteArray("BODY");
    QTest::addRow("Content-Length with upper-case L is not cut")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nXBODY")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nXBODY");
    QTest::addRow("Content-Language after the empty line prevents the cut")
        << QByteArray("Content-length: 5\r\n\r\nXContent-Language")
        << QByteArray("Content-length: 5\r\n\r\nXContent-Language");
    QTest::addRow("no empty line, no cut")
        << QByteArray("Content-Language: tr\r\nXBODY") << QByteArray("Content-Language: tr\r\nXBODY");
    QTest::addRow("chunk ends with the empty line")
        << QByteArray("Content-Language: tr\r\n\r\n") << QByteArray();
    QTest::addRow("chunk ends one byte after the empty line")
        << QByteArray("Content-Language: tr\r\n\r\nX") << QByteArray();
    QTest::addRow("only the byte after the empty line, not e+3")
        << QByteArray("Content-Language: tr\r\n\r\nAB") << QByteArray("B");

    QTest::addRow("NUL at 5 and 6, byte at 7: first 6 cut")
        << Bytes("ABCD\0\0EFGHI", 11) << QByteArray("EFGHI");
    QTest::addRow("bytes at 5 and 6, NUL at 7 and 8, byte at 9: first 8 cut")
        << Bytes("ABCDEF\0\0GHI", 11) << QByteArray("GHI");
    QTest::addRow("NUL at all of 5-11: nothing cut")
        << Bytes("ABCD\0\0\0\0\0\0\0XYZ", 14) << Bytes("ABCD\0\0\0\0\0\0\0XYZ", 14);
    QTest::addRow("NUL only at 11: nothing cut")
        << Bytes("ABCDEFGHIJ\0XY", 13) << Bytes("ABCDEFGHIJ\0XY", 13);
    QTest::addRow("NUL before position 5 does not count")
        << Bytes("AB\0DEFGHIJK", 11) << Bytes("AB\0DEFGHIJK", 11);
    QTest::addRow("10 bytes are not examined")
        << Bytes("ABCD\0\0EFGH", 10) << Bytes("ABCD\0\0EFGH", 10);
    QTest::addRow("prefix counted from the body after a cut")
        << Bytes("Content-Language: tr\r\n\r\nXABCD\0\0EFGHIJ", 37) << QByteArray("EFGHIJ");
}

void TestExtractMessageBody::extract()
{
    QFETCH(QByteArray, chunk);
    QFETCH(QByteArray, body);
    const std::string_view result =
        ExtractMessageBody(std::string_view(chunk.constData(), static_cast<std::size_t>(chunk.size())));
    QCOMPARE(QByteArray(result.data(), static_cast<qsizetype>(result.size())), body);
}

QTEST_APPLESS_MAIN(TestExtractMessageBody)
#include "tst_extractmessagebody.moc"

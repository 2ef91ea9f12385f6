/*
 * Tests the conversion of Turkish text into single bytes, both on whole strings with
 * ConvertTurkishText and on one byte with ConvertTurkishChar. Both use the global LastLeadByte.
 * ConvertTurkishText stores each lead byte it meets there, and ConvertTurkishChar only reads it.
 * That stored value decides what byte 0x9E becomes, and it carries over from one call to the next.
 */
#include "capture/TurkishText.h"

#include <QTest>

class TestTurkishText : public QObject
{
    Q_OBJECT

private slots:
    // The lead byte is reset before each test, since a value left over from an earlier row would
    // change what 0x9E turns into.
    void init() { LastLeadByte = 0; }
    void convert_data();
    void convert();
    void lastLeadByteCarriesAcrossTexts();
    void convertCharReadsButNeverSetsTheLeadByte();
};

void TestTurkishText::convert_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");

    QTest::addRow("six upper-case letters in UTF-8")
        << QByteArray("\xC3\x87\xC3\x96\xC3\x9C\xC4\x9E\xC5\x9E\xC4\xB0")
        << QByteArray("\xC7\xD6\xDC\xD0\xDE\xDD");
    QTest::addRow("lower-case c cedilla keeps its second byte")
        << QByteArray("\xC3\xA7") << QByteArray("\xA7");
    QTest::addRow("controls 0x00-0x1E removed, 0x1F and space kept")
        << QByteArray("A\x00\x01\x0D\x0A\x1E\x1F B", 9) << QByteArray("A\x1F B");
    QTest::addRow("mapped bytes without a lead byte")
        << QByteArray("\x87\x96\x9C\xB0") << QByteArray("\xC7\xD6\xDC\xDD");
    QTest::addRow("0x9E with no lead byte since start is S cedilla")
        << QByteArray("\x9E") << QByteArray("\xDE");
    // 0xC4 and 0xC5 both drop out as lead bytes. The first 0x9E follows 0xC4 and the second
    // follows 0xC5, so the same byte gives two different results.
    QTest::addRow("0x9E takes the last lead byte of the same text")
        << QByteArray("\xC4" "AB\x9E\xC5\x9E") << QByteArray("AB\xD0\xDE");
    QTest::addRow("other bytes unchanged")
        << QByteArray("JP002208 32I \xFD\xFE\x80\xFF") << QByteArray("JP002208 32I \xFD\xFE\x80\xFF");
}

void TestTurkishText::convert()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(ConvertTurkishText(text.toStdString())), expected);
}

void TestTurkishText::lastLeadByteCarriesAcrossTexts()
{
    QCOMPARE(ConvertTurkishText("\xC4\x9E"), std::string("\xD0"));
    QCOMPARE(LastLeadByte, 0xC4);
    QCOMPARE(ConvertTurkishText("\x9E"), std::string("\xD0")); // G breve again, from the last chunk
    // A lead byte on its own gives nothing back, yet it replaces the stored one, so the next
    // text's 0x9E takes the other result.
    QCOMPARE(ConvertTurkishText("\xC5"), std::string());
    QCOMPARE(ConvertTurkishText("\x9E"), std::string("\xDE"));
}

void TestTurkishText::convertCharReadsButNeverSetsTheLeadByte()
{
    QCOMPARE(ConvertTurkishChar(0xC4), std::string());
    QCOMPARE(LastLeadByte, 0);
    QCOMPARE(ConvertTurkishChar(0x9E), std::string("\xDE"));
    LastLeadByte = 0xC4;
    QCOMPARE(ConvertTurkishChar(0x9E), std::string("\xD0"));
    QCOMPARE(ConvertTurkishChar(0x41), std::string("A"));
    QCOMPARE(ConvertTurkishChar(0x05), std::string());
}

QTEST_APPLESS_MAIN(TestTurkishText)
#include "tst_turkishtext.moc"

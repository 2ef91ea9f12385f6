/*
 * Tests the string helpers that use 1-based positions. CopyText and DeleteText take a start and a
 * count. PosText returns a 1-based position, or 0 when nothing is found. TrimText cuts blanks and
 * control bytes off both ends. The data rows pin down how starts and counts out of range are
 * clamped or ignored.
 */
#include "common/TextOps.h"

#include <QTest>

class TestTextOps : public QObject
{
    Q_OBJECT

private slots:
    void copyText_data();
    void copyText();
    void deleteText_data();
    void deleteText();
    void posAndTrim();
};

void TestTextOps::copyText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("expected");

    QTest::addRow("inside") << QByteArray("ABCDEF") << 2 << 3 << QByteArray("BCD");
    // A start below 1 is raised to 1 and the count is kept, so start -5 with count 2 still copies
    // the first two bytes.
    QTest::addRow("start 0 counts from 1") << QByteArray("ABCDEF") << 0 << 3 << QByteArray("ABC");
    QTest::addRow("negative start") << QByteArray("ABCDEF") << -5 << 2 << QByteArray("AB");
    QTest::addRow("runs past the end") << QByteArray("ABCDEF") << 5 << 10 << QByteArray("EF");
    QTest::addRow("starts past the end") << QByteArray("ABCDEF") << 7 << 1 << QByteArray();
    QTest::addRow("zero count") << QByteArray("ABCDEF") << 2 << 0 << QByteArray();
    QTest::addRow("negative count") << QByteArray("ABCDEF") << 2 << -1 << QByteArray();
    QTest::addRow("empty text") << QByteArray() << 1 << 5 << QByteArray();
    // Explicit lengths keep the NUL inside the text, and the bytes are copied as they are, with no
    // encoding applied.
    QTest::addRow("NUL and high bytes") << QByteArray("A\0\xDD" "B", 4) << 2 << 2
                                        << QByteArray("\0\xDD", 2);
}

void TestTextOps::copyText()
{
    QFETCH(QByteArray, text);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(QByteArray, expected);
    QCOMPARE(QByteArray::fromStdString(CopyText(text.toStdString(), start, count)), expected);
}

void TestTextOps::deleteText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("expected");

    QTest::addRow("inside") << QByteArray("ABCDEF") << 2 << 3 << QByteArray("AEF");
    // Unlike CopyText, DeleteText does not raise a start of 0 to 1, so nothing is removed.
    QTest::addRow("start 0 removes nothing") << QByteArray("ABCDEF") << 0 << 3 << QByteArray("ABCDEF");
    QTest::addRow("starts past the end") << QByteArray("ABCDEF") << 7 << 1 << QByteArray("ABCDEF");
    // Start 5 with count 10 removes only the two bytes that exist from the fifth byte on, which
    // leaves ABCD.
    QTest::addRow("runs past the end") << QByteArray("ABCDEF") << 5 << 10 << QByteArray("ABCD");
    QTest::addRow("whole text") << QByteArray("ABCDEF") << 1 << 197 << QByteArray();
    QTest::addRow("zero count") << QByteArray("ABCDEF") << 1 << 0 << QByteArray("ABCDEF");
    QTest::addRow("empty text") << QByteArray() << 1 << 52 << QByteArray();
}

void TestTextOps::deleteText()
{
    QFETCH(QByteArray, text);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(QByteArray, expected);
    std::string value = text.toStdString();
    DeleteText(value, start, count);
    QCOMPARE(QByteArray::fromStdString(value), expected);
}

void TestTextOps::posAndTrim()
{
    QCOMPARE(PosText("JP", "xxJPyyJP"), std::size_t(3));
    // The search is case-sensitive, so lower-case jp is not found and 0 comes back.
    QCOMPARE(PosText("JP", "xxjp"), std::size_t(0));
    QCOMPARE(PosText("\r\n\r\n", "a\r\n\r\n"), std::size_t(2));
    // Bytes of 0x20 and below, NUL and 0x1F among them, are cut from both ends but not from the
    // middle. Byte 0xDD is kept.
    QCOMPARE(TrimText(std::string_view("\0 \t AB C\x1F \x01", 11)), std::string_view("AB C"));
    QCOMPARE(TrimText(" \xDD "), std::string_view("\xDD"));
    QVERIFY(TrimText(std::string_view("\0\x20\x05", 3)).empty());
}

QTEST_APPLESS_MAIN(TestTextOps)
#include "tst_textops.moc"

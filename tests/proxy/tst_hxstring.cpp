/*
 * Tests the HxString helpers that split std::string text on a delimiter (a space here), and the
 * helpers that take characters from the left, the right, or after a count. Each data row gives the
 * expected element count, the second, first and last elements, and the text after two elements.
 * Elements are counted from 1, adjacent delimiters yield empty elements, and an index past the end
 * yields an empty string.
 */
#include "proxy/HxString.h"

#include <QTest>

class TestHxString : public QObject
{
    Q_OBJECT

private slots:
    void elements_data();
    void elements();
    void chars();
};

void TestHxString::elements_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("last");
    QTest::addColumn<QByteArray>("afterTwo");

    QTest::addRow("three elements") << QByteArray("CONNECT host:443 HTTP/1.1") << 3
                                    << QByteArray("host:443") << QByteArray("CONNECT")
                                    << QByteArray("HTTP/1.1") << QByteArray("HTTP/1.1");
    QTest::addRow("adjacent delimiters make empty elements")
        << QByteArray("a  b") << 3 << QByteArray("") << QByteArray("a") << QByteArray("b")
        << QByteArray("b");
    // With no delimiter the whole text is one element, so first and last both return it.
    // AfterElements returns it whole rather than empty, and the missing second element is empty.
    QTest::addRow("no delimiter") << QByteArray("abc") << 1 << QByteArray("") << QByteArray("abc")
                                  << QByteArray("abc") << QByteArray("abc");
    // Empty text has zero elements, not one empty element, unlike the trailing-delimiter row.
    QTest::addRow("empty text") << QByteArray() << 0 << QByteArray() << QByteArray() << QByteArray()
                                << QByteArray();
    // A trailing delimiter makes a third, empty element, so both the last element and the text
    // after two elements are empty.
    QTest::addRow("trailing delimiter") << QByteArray("a b ") << 3 << QByteArray("b")
                                        << QByteArray("a") << QByteArray("") << QByteArray("");
}

void TestHxString::elements()
{
    QFETCH(QByteArray, text);
    QFETCH(int, count);
    QFETCH(QByteArray, second);
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, last);
    QFETCH(QByteArray, afterTwo);
    const std::string t = text.toStdString();
    // ElementCount returns std::size_t, so the int column is converted to keep QCOMPARE's two
    // types equal.
    QCOMPARE(ElementCount(t, ' '), std::size_t(count));
    QCOMPARE(QByteArray::fromStdString(ElementAt(t, 2, ' ')), second);
    QCOMPARE(QByteArray::fromStdString(FirstElement(t, ' ')), first);
    QCOMPARE(QByteArray::fromStdString(LastElement(t, ' ')), last);
    QCOMPARE(QByteArray::fromStdString(AfterElements(t, 2, ' ')), afterTwo);
    QCOMPARE(ElementAt(t, 9, ' '), std::string());
}

void TestHxString::chars()
{
    QCOMPARE(LeftChars("abcdef", 3), std::string("abc"));
    // Asking for more characters than exist returns the whole text instead of failing.
    QCOMPARE(LeftChars("ab", 3), std::string("ab"));
    QCOMPARE(RightChars("abcdef", 2), std::string("ef"));
    QCOMPARE(RightChars("ab", 3), std::string("ab"));
    // AfterChars skips the count: skipping 4 of abcdef leaves ef, and skipping all 3 of abc leaves
    // an empty string.
    QCOMPARE(AfterChars("abcdef", 4), std::string("ef"));
    QCOMPARE(AfterChars("abc", 3), std::string());
}

QTEST_APPLESS_MAIN(TestHxString)
#include "tst_hxstring.moc"

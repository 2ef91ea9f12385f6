#include "capture/MessageFields.h"
#include "common/LocaleSettings.h"

#include <QTest>

namespace {

// Writes {d} as the locale's decimal separator and {o} as the other one.
std::string InLocale(QByteArray text)
{
    const char separator = DecimalSeparator();
    const char other = separator == ',' ? '.' : ',';
    text.replace("{d}", QByteArray(1, separator));
    text.replace("{o}", QByteArray(1, other));
    return text.toStdString();
}

} // namespace

class TestMessageFields : public QObject
{
    Q_OBJECT

private slots:
    void separatorComesFromTheLocale();
    void parseMessageDate_data();
    void parseMessageDate();
    void parseNumber_data();
    void parseNumber();
    void parseAmount_data();
    void parseAmount();
    void trimPadAndDigits();
    void normalizeCaptureBuffer();
};

void TestMessageFields::separatorComesFromTheLocale()
{
    const QByteArray expected = qgetenv("BAGKUR_EXPECT_DECIMAL");
    if (expected.isEmpty()) {
        QSKIP("run through ctest to pin the locale");
    }
    QCOMPARE(DecimalSeparator(), expected.at(0));
}

void TestMessageFields::parseMessageDate_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("date");

    QTest::addRow("a date") << QByteArray("20240115") << 45306;
    QTest::addRow("characters after 8 ignored") << QByteArray("20240115XYZ") << 45306;
    QTest::addRow("29 Feb, leap year") << QByteArray("20240229") << 45351;
    QTest::addRow("28 Feb, non-leap year") << QByteArray("20230228") << 44985;
    QTest::addRow("29 Feb, non-leap year") << QByteArray("20230229") << 0;
    QTest::addRow("month 13") << QByteArray("20241301") << 0;
    QTest::addRow("eight zeros") << QByteArray("00000000") << 0;
    QTest::addRow("empty") << QByteArray() << 0;
    QTest::addRow("too short") << QByteArray("202401") << 0;
    QTest::addRow("letters") << QByteArray("2024AB15") << 0;
    QTest::addRow("leading space in a part") << QByteArray("2024 115") << 45306;
    QTest::addRow("trailing space in a part") << QByteArray("20241 15") << 0;
    QTest::addRow("signed month") << QByteArray("2024+115") << 45306;
    QTest::addRow("negative month") << QByteArray("2024-115") << 0;
    QTest::addRow("30 Dec 1899 is day 0") << QByteArray("18991230") << 0;
    QTest::addRow("31 Dec 1899 is day 1") << QByteArray("18991231") << 1;
    QTest::addRow("before 1899 counts below 0") << QByteArray("18000101") << -36522;
    QTest::addRow("year 9999") << QByteArray("99991231") << 2958465;
}

void TestMessageFields::parseMessageDate()
{
    QFETCH(QByteArray, text);
    QFETCH(int, date);
    QCOMPARE(ParseMessageDate(text.toStdString()), date);
}

void TestMessageFields::parseNumber_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("value");

    QTest::addRow("quantity with zeros") << QByteArray("001") << 1.0;
    QTest::addRow("spaces around") << QByteArray("  12  ") << 12.0;
    QTest::addRow("minus") << QByteArray("-3") << -3.0;
    QTest::addRow("plus") << QByteArray("+3") << 3.0;
    QTest::addRow("locale separator") << QByteArray("1{d}5") << 1.5;
    QTest::addRow("leading separator") << QByteArray("{d}5") << 0.5;
    QTest::addRow("other separator") << QByteArray("1{o}5") << 0.0;
    QTest::addRow("two separators") << QByteArray("1{d}2{d}3") << 0.0;
    QTest::addRow("exponent") << QByteArray("1E3") << 1000.0;
    QTest::addRow("signed exponent") << QByteArray("25e-1") << 2.5;
    QTest::addRow("exponent without digits") << QByteArray("1E") << 0.0;
    QTest::addRow("empty") << QByteArray() << 0.0;
    QTest::addRow("blank") << QByteArray("   ") << 0.0;
    QTest::addRow("separator alone") << QByteArray("{d}") << 0.0;
    QTest::addRow("letter after digits") << QByteArray("12a") << 0.0;
    QTest::addRow("space inside") << QByteArray("1 2") << 0.0;
    QTest::addRow("sign alone") << QByteArray("-") << 0.0;
}

void TestMessageFields::parseNumber()
{
    QFETCH(QByteArray, text);
    QFETCH(double, value);
    QCOMPARE(ParseNumber(InLocale(text)), value);
}

void TestMessageFields::parseAmount_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("value");

    QTest::addRow("15 digits") << QByteArray("000000000012345") << 123.45;
    QTest::addRow("10 digits") << QByteArray("0000001250") << 12.50;
    QTest::addRow("3 characters carry no decimals") << QByteArray("125") << 125.0;
    QTest::addRow("1.5 in any locale") << QByteArray("1.5") << 1.5;
    QTest::addRow("1,5 in any locale") << QByteArray("1,5") << 1.5;
    QTest::addRow("sign dropped") << QByteArray("-0001250") << 12.50;
    QTest::addRow("12,50 has two separators") << QByteArray("12,50") << 0.0;
    QTest::addRow("12.50 has two separators") << QByteArray("12.50") << 0.0;
    QTest::addRow("empty") << QByteArray() << 0.0;
    QTest::addRow("blank") << QByteArray("    ") << 0.0;
    QTest::addRow("ten zeros") << QByteArray("0000000000") << 0.0;
    QTest::addRow("padding trimmed") << QByteArray(" \t00012345 ") << 123.45;
    QTest::addRow("letter in the whole part dropped") << QByteArray("12a45") << 12.45;
    QTest::addRow("letter in the fraction") << QByteArray("123a5") << 0.0;
}

void TestMessageFields::parseAmount()
{
    QFETCH(QByteArray, text);
    QFETCH(double, value);
    QCOMPARE(ParseAmount(text.toStdString()), value);
}

void TestMessageFields::trimPadAndDigits()
{
    QCOMPARE(TrimToWidth("  AYSE FATMA  ", 4), std::string("AYSE"));
    QCOMPARE(TrimToWidth("\x01 12 \x1F", 10), std::string("12"));
    QCOMPARE(TrimToWidth("   ", 10), std::string());

    QVERIFY(IsDigitsOnly("004711"));
    QVERIFY(!IsDigitsOnly(""));
    QVERIFY(!IsDigitsOnly("0047 1"));
    QVERIFY(!IsDigitsOnly("00471A"));
    QVERIFY(!IsDigitsOnly("-1"));

    std::string text = "869";
    PadWithZeros(text, 13);
    QCOMPARE(text, std::string("8690000000000"));
    text = "86900000000012345";
    PadWithZeros(text, 13);
    QCOMPARE(text, std::string("86900000000012345"));
}

void TestMessageFields::normalizeCaptureBuffer()
{
    CaptureBuffer buffer;
    buffer.SetText(std::string("JP\r\n0022\x01" "08\x1F\xDD\n\x00X", 16));
    NormalizeCaptureBuffer(buffer);
    QCOMPARE(buffer.LineCount(), 1);
    QCOMPARE(buffer.Text(), std::string("JP002208\x1F\xDDX"));
}

QTEST_GUILESS_MAIN(TestMessageFields)
#include "tst_messagefields.moc"

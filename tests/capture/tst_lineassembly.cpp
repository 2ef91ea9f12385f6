#include "capture/CaptureState.h"
#include "capture/LineAssembly.h"
#include "support/CaptureFixture.h"
#include "support/FixedText.h"

#include <QTest>

namespace {

// A request line area: 52-character records of barcode and three quantities.
std::string RequestRecord(std::string_view barcode, std::string_view q1 = "001",
                          std::string_view q2 = "002", std::string_view q3 = "003")
{
    return FixedText(52).Put(1, barcode).Put(14, q1).Put(17, q2).Put(20, q3).Text();
}

// A confirmation record of 83 characters.
std::string ResponseRecord(std::string_view name, std::string_view price,
                           std::string_view q1 = "001", std::string_view q2 = "002",
                           std::string_view q3 = "003")
{
    return FixedText(83).Put(1, q1).Put(4, q2).Put(7, q3).Put(14, name).Put(34, price).Text();
}

// What the response reading leaves in the buffer: 15 skipped characters, then the records.
std::string ResponseLineArea(std::initializer_list<std::string> records)
{
    std::string area(15, '9');
    for (const std::string& record : records) {
        area += record;
    }
    return area;
}

void FillRx(CaptureState& state, std::initializer_list<std::string> barcodes)
{
    std::string area;
    for (const std::string& barcode : barcodes) {
        area += RequestRecord(barcode);
    }
    state.MMData.SetText(area);
    ReadRequestLines(state);
}

} // namespace

class TestLineAssembly : public QObject
{
    Q_OBJECT

private slots:
    void requestLines_data();
    void requestLines();
    void enjLinesSkipEmptySlots();
    void responseRecordKGoesToRowK();
    void enjPrices_data();
    void enjPrices();
    void dropUnusableLines_data();
    void dropUnusableLines();
};

void TestLineAssembly::requestLines_data()
{
    QTest::addColumn<QByteArray>("area");
    QTest::addColumn<QStringList>("rows");

    const std::string a = RequestRecord("8690000000001");
    const std::string b = RequestRecord("8690000000002", "002", "001", "004");
    QTest::addRow("records, quantities to MIKTAR, KADET, GADET")
        << QByteArray::fromStdString(a + b)
        << QStringList{"8690000000001|1|2|3|0|", "8690000000002|2|1|4|0|"};
    QTest::addRow("empty-barcode slot makes no row")
        << QByteArray::fromStdString(a + RequestRecord("0000000000000") + b)
        << QStringList{"8690000000001|1|2|3|0|", "8690000000002|2|1|4|0|"};
    QTest::addRow("list ends where a date begins")
        << QByteArray::fromStdString(a + "20240115" + std::string(44, ' ') + b)
        << QStringList{"8690000000001|1|2|3|0|"};
    QTest::addRow("barcode whose first eight digits are a date ends the list")
        << QByteArray::fromStdString(a + RequestRecord("2024011599999") + b)
        << QStringList{"8690000000001|1|2|3|0|"};
    QTest::addRow("partial record at the end still makes a row")
        << QByteArray::fromStdString(a + "86900000000090") << QStringList{"8690000000001|1|2|3|0|", "8690000000009|0|0|0|0|"};
    QTest::addRow("short all-zero barcode at the end is an empty slot")
        << QByteArray::fromStdString(a + "0000000") << QStringList{"8690000000001|1|2|3|0|"};
    QTest::addRow("barcode of spaces is not an empty slot")
        << QByteArray::fromStdString(RequestRecord("             "))
        << QStringList{"             |1|2|3|0|"};
    QTest::addRow("empty area") << QByteArray() << QStringList{};
}

void TestLineAssembly::requestLines()
{
    QFETCH(QByteArray, area);
    QFETCH(QStringList, rows);
    CaptureState state;
    FillRx(state, {"stale"});
    state.MMData.SetText(area.toStdString());
    ReadRequestLines(state);
    QCOMPARE(RxRows(state.RX), rows);
    QCOMPARE(state.MMData.Text(), area.toStdString()); // the buffer itself is not changed
}

void TestLineAssembly::enjLinesSkipEmptySlots()
{
    CaptureState state;
    state.CapturedPrescription.EnjLines =
        FixedText(48, '0').Put(1, "002").Put(4, "8699999999991").Put(33, "001").Put(36, "8699999999993").Text();
    ReadEnjLines(state);
    QCOMPARE(RxEnjRows(state.RXENJ), QStringList({"8699999999991|2|0", "8699999999993|1|0"}));
}

void TestLineAssembly::responseRecordKGoesToRowK()
{
    CaptureState state;
    // The empty slot between A and B makes no row, so B is row 2.
    FillRx(state, {"8690000000001", "0000000000000", "8690000000002", "8690000000003",
                   "8690000000004"});
    QCOMPARE(state.RX.RecordCount(), 4);

    state.MMData.SetText(ResponseLineArea({
        ResponseRecord("PAROL 500 MG TABLET", "00000001250", "003", "001", "002"),
        ResponseRecord("", "00000009999"),                   // empty name: counts, changes nothing
        ResponseRecord("00000", "00000009999"),              // zeros: also an empty name
        ResponseRecord("  AUGMENTIN  ", "00000012345"),
        ResponseRecord("BEYOND THE ROWS", "00000000100"),    // no fifth row
    }));
    ApplyResponseLines(state);

    QCOMPARE(RxRows(state.RX), QStringList({
        "8690000000001|3|2|1|12.5|PAROL 500 MG TABLET", // MIKTAR, GADET, KADET in that order
        "8690000000002|1|2|3|0|",
        "8690000000003|1|2|3|0|",
        "8690000000004|1|3|2|123.45|AUGMENTIN",
    }));
}

void TestLineAssembly::enjPrices_data()
{
    QTest::addColumn<QByteArray>("prices");
    QTest::addColumn<QStringList>("rows");

    QTest::addRow("10 characters, then 5")
        << QByteArray("000000125001000")
        << QStringList{"8699999999991|1|12.5", "8699999999992|1|10", "8699999999993|1|0"};
    QTest::addRow("fifteen zeros give no prices")
        << QByteArray("000000000000000")
        << QStringList{"8699999999991|1|0", "8699999999992|1|0", "8699999999993|1|0"};
}

void TestLineAssembly::enjPrices()
{
    QFETCH(QByteArray, prices);
    QFETCH(QStringList, rows);
    CaptureState state;
    state.CapturedPrescription.EnjLines = "0018699999999991" "0018699999999992" "0018699999999993";
    ReadEnjLines(state);
    state.CapturedPrescription.EnjPrices = prices.toStdString();
    ApplyResponseLines(state); // an empty line area: only the RXENJ prices
    QCOMPARE(RxEnjRows(state.RXENJ), rows);
}

void TestLineAssembly::dropUnusableLines_data()
{
    QTest::addColumn<QStringList>("rows"); // BARKOD|MIKTAR|FIYAT
    QTest::addColumn<QStringList>("kept");

    QTest::addRow("usable rows stay in order, numbered again")
        << QStringList{"A|1|0", "B|1|5", "C|0|5", "D|2|3", "|1|1", "0000000000000|1|1", "E|-1|1"}
        << QStringList{"B|1|5", "D|2|3"};
    QTest::addRow("every row fails") << QStringList{"A|0|1", "B|1|0"} << QStringList{};
    QTest::addRow("empty table") << QStringList{} << QStringList{};
    QTest::addRow("last row fails") << QStringList{"A|1|1", "B|1|0"} << QStringList{"A|1|1"};
}

void TestLineAssembly::dropUnusableLines()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, kept);
    MemTable table = CaptureState::MakeRxEnjTable();
    for (const QString& row : rows) {
        const QStringList f = row.split(QLatin1Char('|'));
        table.Append();
        table.SetString("BARKOD", f[0].toStdString());
        table.SetFloat("MIKTAR", f[1].toDouble());
        table.SetFloat("FIYAT", f[2].toDouble());
        table.Post();
    }
    DropUnusableLines(table);
    QCOMPARE(RxEnjRows(table), kept);
    for (int i = 1; i <= table.RecordCount(); ++i) {
        table.First();
        table.MoveBy(i - 1);
        QCOMPARE(table.RecNo(), i);
    }
}

QTEST_GUILESS_MAIN(TestLineAssembly)
#include "tst_lineassembly.moc"

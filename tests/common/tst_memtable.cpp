/*
 * Tests MemTable, an in-memory table used like a cursor. Rows are added with Append, filled by the
 * setters and stored by Post. They are changed with Edit, then Post or Cancel, and browsed with
 * First, Next, MoveBy and Eof. RecNo counts from 1 and is 0 when there is no current row. The
 * helpers build a two-field table and fill or read it in that call order.
 */
#include "common/MemTable.h"

#include <QTest>

namespace {

// BARKOD is text limited to 13 characters, and MIKTAR is a float with no size given.
MemTable LineTable()
{
    return MemTable({{"BARKOD", MemTable::FieldType::Text, 13},
                     {"MIKTAR", MemTable::FieldType::Float}});
}

void AppendRow(MemTable& table, const std::string& barcode, double quantity)
{
    table.Append();
    table.SetString("BARKOD", barcode);
    table.SetFloat("MIKTAR", quantity);
    table.Post();
}

QStringList Barcodes(MemTable& table)
{
    QStringList result;
    // The loop ends when Next passes the last row and sets Eof, and the cursor is left there.
    for (table.First(); !table.Eof(); table.Next()) {
        result << QString::fromStdString(table.AsString("BARKOD"));
    }
    return result;
}

} // namespace

class TestMemTable : public QObject
{
    Q_OBJECT

private slots:
    void emptyTable();
    void appendAndBrowse();
    void moveByStopsAtLastRow();
    void nullFieldsReadAsZeroOrEmpty();
    void editChangesOnlyOnPost();
    void deleteMakesFollowingRowCurrent();
    void textFieldsKeepTheirSize();
    void misuseThrows();
};

void TestMemTable::emptyTable()
{
    MemTable table = LineTable();
    table.First();
    QVERIFY(table.Eof());
    QCOMPARE(table.RecNo(), 0);
    QCOMPARE(table.RecordCount(), 0);
    table.MoveBy(3);
    QCOMPARE(table.RecNo(), 0);
    table.Delete(); // nothing to delete, no failure
    QCOMPARE(table.RecordCount(), 0);
}

void TestMemTable::appendAndBrowse()
{
    MemTable table = LineTable();
    AppendRow(table, "A", 1);
    AppendRow(table, "B", 2);
    AppendRow(table, "C", 3);
    QCOMPARE(table.RecNo(), 3);

    table.First();
    QCOMPARE(table.RecNo(), 1);
    QCOMPARE(table.AsString("BARKOD"), std::string("A"));
    table.Next();
    table.Next();
    QCOMPARE(table.AsFloat("MIKTAR"), 3.0);
    QVERIFY(!table.Eof());
    // Stepping past the last row sets Eof but leaves RecNo on that row instead of one beyond it.
    table.Next();
    QVERIFY(table.Eof());
    QCOMPARE(table.RecNo(), 3);

    table.EmptyTable();
    QCOMPARE(table.RecordCount(), 0);
    QVERIFY(table.Eof());
}

void TestMemTable::moveByStopsAtLastRow()
{
    MemTable table = LineTable();
    AppendRow(table, "A", 1);
    AppendRow(table, "B", 2);
    table.First();
    table.MoveBy(1);
    QCOMPARE(table.RecNo(), 2);
    QVERIFY(!table.Eof());
    table.First();
    // A step past the end stops at the last row and sets Eof, while a step of 0 leaves the cursor
    // where it is.
    table.MoveBy(5);
    QCOMPARE(table.RecNo(), 2);
    QVERIFY(table.Eof());
    table.First();
    table.MoveBy(0);
    QCOMPARE(table.RecNo(), 1);
}

void TestMemTable::nullFieldsReadAsZeroOrEmpty()
{
    MemTable table = LineTable();
    table.Append();
    table.Post();
    QVERIFY(table.IsNull("BARKOD"));
    QVERIFY(table.IsNull("MIKTAR"));
    QCOMPARE(table.AsString("BARKOD"), std::string());
    QCOMPARE(table.AsFloat("MIKTAR"), 0.0);
}

void TestMemTable::editChangesOnlyOnPost()
{
    MemTable table = LineTable();
    AppendRow(table, "A", 1);
    table.First();
    table.Edit();
    table.SetFloat("MIKTAR", 7);
    QCOMPARE(table.AsFloat("MIKTAR"), 7.0); // the pending row is what is read while editing
    table.Cancel();
    QCOMPARE(table.AsFloat("MIKTAR"), 1.0);
    table.Edit();
    table.SetFloat("MIKTAR", 9);
    table.Post();
    QCOMPARE(table.AsFloat("MIKTAR"), 9.0);
    QCOMPARE(table.RecordCount(), 1);
}

void TestMemTable::deleteMakesFollowingRowCurrent()
{
    MemTable table = LineTable();
    for (const char* b : {"A", "B", "C", "D"}) {
        AppendRow(table, b, 1);
    }
    table.First();
    table.Next();
    table.Delete(); // B
    // The row that followed takes the freed number, so RecNo stays 2 and now reads C.
    QCOMPARE(table.RecNo(), 2);
    QCOMPARE(table.AsString("BARKOD"), std::string("C"));
    QVERIFY(!table.Eof());

    table.MoveBy(1);
    table.Delete(); // D, the last row
    // No row follows the deleted last one, so Eof is set.
    QVERIFY(table.Eof());
    QCOMPARE(Barcodes(table), QStringList({"A", "C"}));

    table.First();
    // With A and C left, two deletes from the first row empty the table, and RecNo falls to 0.
    table.Delete();
    table.Delete();
    QCOMPARE(table.RecNo(), 0);
    QVERIFY(table.Eof());
}

void TestMemTable::textFieldsKeepTheirSize()
{
    MemTable table = LineTable();
    AppendRow(table, "86900000000011234", 1);
    // A 17-character value set into the 13-character field is cut down to its first 13 characters.
    QCOMPARE(table.AsString("BARKOD"), std::string("8690000000001"));
}

void TestMemTable::misuseThrows()
{
    MemTable table = LineTable();
    QVERIFY_THROWS_EXCEPTION(std::logic_error, table.SetString("BARKOD", "x")); // not appending
    table.Append();
    QVERIFY_THROWS_EXCEPTION(std::logic_error, table.SetFloat("FIYAT", 1));   // no such field
    QVERIFY_THROWS_EXCEPTION(std::logic_error, table.SetFloat("BARKOD", 1));  // wrong type
    QVERIFY_THROWS_EXCEPTION(std::logic_error, table.AsString("MIKTAR"));
    // Cancel drops the appended row, so the empty table has no current row that Edit could use.
    table.Cancel();
    QVERIFY_THROWS_EXCEPTION(std::logic_error, table.Edit()); // no current row
}

QTEST_APPLESS_MAIN(TestMemTable)
#include "tst_memtable.moc"

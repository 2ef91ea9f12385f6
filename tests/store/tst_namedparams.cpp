/*
 * Table-driven test of ParseNamedParams, which rewrites each :name in SQL to a positional ? and
 * lists the names in the order they appear. Each row gives the input, the expected SQL and the
 * expected names, and parse compares both.
 */
#include "store/NamedParams.h"

#include <QTest>

class TestNamedParams : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

void TestNamedParams::parse_data()
{
    QTest::addColumn<QByteArray>("sql");
    QTest::addColumn<QByteArray>("rewritten");
    QTest::addColumn<QStringList>("names");

    // Names come back upper-cased, so :b_2 is reported as B_2; underscores and digits belong to
    // the name.
    QTest::addRow("parameters in order")
        << QByteArray("insert into T (A, B) values (:A, :b_2)")
        << QByteArray("insert into T (A, B) values (?, ?)") << QStringList{"A", "B_2"};
    // Repeated names are not merged. Each place gets its own entry, so binding by name must fill
    // both positions.
    QTest::addRow("a name used twice binds both places")
        << QByteArray("select 1 from T where X = :K or Y = :K")
        << QByteArray("select 1 from T where X = ? or Y = ?") << QStringList{"K", "K"};
    // Single-quoted strings, double-quoted identifiers, block comments and line comments up to the
    // newline are copied unchanged.
    QTest::addRow("inside quotes and comments nothing is a parameter")
        << QByteArray("select ':A', \"x:B\" /* :C */ from T -- :D\nwhere X = :E")
        << QByteArray("select ':A', \"x:B\" /* :C */ from T -- :D\nwhere X = ?")
        << QStringList{"E"};
    // A doubled single quote stays inside the string, so the :A after it is still literal.
    QTest::addRow("doubled quote inside a string")
        << QByteArray("select 'it''s :A' from T where X = :B")
        << QByteArray("select 'it''s :A' from T where X = ?") << QStringList{"B"};
    // A colon not followed by a name is kept as is and adds no name.
    QTest::addRow("lone colon stays") << QByteArray("select a : b") << QByteArray("select a : b")
                                      << QStringList{};
    // Everything around the parameters, CR LF included, is copied byte for byte.
    QTest::addRow("line breaks kept")
        << QByteArray("SELECT *\r\nWHERE (KAYNO = :KAYNO)")
        << QByteArray("SELECT *\r\nWHERE (KAYNO = ?)") << QStringList{"KAYNO"};
}

void TestNamedParams::parse()
{
    QFETCH(QByteArray, sql);
    QFETCH(QByteArray, rewritten);
    QFETCH(QStringList, names);
    const NamedParams parsed = ParseNamedParams(sql.toStdString());
    QCOMPARE(QByteArray::fromStdString(parsed.Sql), rewritten);
    QStringList got;
    for (const std::string& name : parsed.Names) {
        got << QString::fromStdString(name);
    }
    QCOMPARE(got, names);
}

// Parsing needs no Qt application object, so the appless main is enough.
QTEST_APPLESS_MAIN(TestNamedParams)
#include "tst_namedparams.moc"

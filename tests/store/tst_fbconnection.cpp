/*
 * Exercises TIBDatabase, TIBTransaction, TIBQuery and TIBInsertCursor against a fresh database
 * that DatabaseFixture creates for each test. A query is bound to one database and one
 * transaction; Open reads rows, ExecSQL runs a statement, and either one starts the transaction on
 * demand. The tests pin down attachment parameters, read-committed visibility, nowait lock
 * conflicts, commit retaining versus full commit, the commit on close or destruction, WIN1254 text
 * and type-checked binding.
 */
#include "store/TIBDatabase.h"
#include "store/TIBInsertCursor.h"
#include "store/TIBQuery.h"
#include "store/TIBTransaction.h"
#include "support/DatabaseFixture.h"

#include <QTest>
#include <csignal>
#include <iberror.h>

namespace {

// Does nothing. Only its address matters, to see whether SIGTERM still points at it after
// attaching.
void OwnHandler(int) {}

using Handler = void (*)(int);

// Reads the installed handler without changing it: passing a null new action makes sigaction only
// report the current one.
Handler CurrentHandler(int signal)
{
    struct sigaction current {};
    ::sigaction(signal, nullptr, &current);
    return current.sa_handler;
}

// Count is called again on a query that is already open, so SetSQL followed by Open must reopen it
// with the new statement.
int Count(TIBQuery& query, const std::string& sql)
{
    query.SetSQL(sql);
    query.Open();
    return static_cast<int>(AsNumber(query.Field(0)));
}

} // namespace

class TestFbConnection : public QObject
{
    Q_OBJECT

private slots:
    void firstUseKeepsTheProgramsSignalHandling(); // first: the client library is still fresh
    void attachmentParameters();
    void readCommittedSeesOthersCommits();
    void nowaitFailsAtOnceOnALockedRow();
    void retentionKeepsQueriesFullCommitClosesThem();
    void defaultActionCommits();
    void textTravelsAsWindows1254();
    void parametersBindByValueType();
    void missingDatabaseFails();
};

void TestFbConnection::firstUseKeepsTheProgramsSignalHandling()
{
    // SIGINT keeps whatever was installed before and must still have it after the attach. SIGTERM
    // gets a known handler to compare against.
    const Handler interrupt = CurrentHandler(SIGINT);
    struct sigaction own {};
    own.sa_handler = OwnHandler;
    ::sigaction(SIGTERM, &own, nullptr);
    DatabaseFixture fixture; // creates a database
    TIBDatabase db;
    db.DatabaseName = fixture.Path();
    db.Open();
    // Opening the attachment must not replace the program's handlers.
    QVERIFY(CurrentHandler(SIGTERM) == Handler(OwnHandler));
    QVERIFY(CurrentHandler(SIGINT) == interrupt);
    // After closing, SIGTERM goes back to its default action so OwnHandler does not outlive this
    // test.
    db.Close();
    ::signal(SIGTERM, SIG_DFL);
}

void TestFbConnection::attachmentParameters()
{
    DatabaseFixture fixture;
    TIBDatabase db;
    db.DatabaseName = fixture.Path();
    db.Open();
    // With a single attachment, only the default user SYSDBA is listed.
    QCOMPARE(db.UserNames(), std::vector<std::string>{"SYSDBA"});

    TIBTransaction tr(db);
    TIBQuery query(db, tr);
    // The monitoring table reports the attachment's settings; expected are forced writes on, sweep
    // interval 20000 and SQL dialect 1.
    query.SetSQL("SELECT MON$FORCED_WRITES, MON$SWEEP_INTERVAL, MON$SQL_DIALECT FROM MON$DATABASE");
    query.Open();
    QCOMPARE(AsNumber(query.Field(0)), 1.0);
    QCOMPARE(AsNumber(query.Field(1)), 20000.0);
    QCOMPARE(AsNumber(query.Field(2)), 1.0);
    // The connection character set is looked up by the current attachment's id. The name comes
    // back padded, so it is trimmed before comparing.
    query.SetSQL("SELECT RDB$CHARACTER_SET_NAME FROM MON$ATTACHMENTS A JOIN RDB$CHARACTER_SETS C "
                 "ON C.RDB$CHARACTER_SET_ID = A.MON$CHARACTER_SET_ID "
                 "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION");
    query.Open();
    QCOMPARE(QByteArray::fromStdString(AsText(query.Field(0))).trimmed(), QByteArray("WIN1254"));
}

void TestFbConnection::readCommittedSeesOthersCommits()
{
    DatabaseFixture fixture;
    TIBDatabase db;
    db.DatabaseName = fixture.Path();
    db.Open();
    TIBTransaction reader(db);
    TIBQuery query(db, reader);
    // The reader transaction starts with this first Open and sees an empty table.
    QCOMPARE(Count(query, "SELECT COUNT(*) FROM RECETE"), 0);

    // The fixture inserts outside the reader's transaction. The reader still sees the row below
    // because its transaction is read committed.
    fixture.Execute("INSERT INTO RECETE (KAYNO, AKTAR) VALUES (7, 'H')");

    QVERIFY(reader.Active()); // the same transaction, re-opened query
    QCOMPARE(Count(query, "SELECT COUNT(*) FROM RECETE"), 1);
}

void TestFbConnection::nowaitFailsAtOnceOnALockedRow()
{
    DatabaseFixture fixture;
    fixture.Execute("INSERT INTO RECETE (KAYNO, AKTAR) VALUES (7, 'H')");
    TIBDatabase first;
    TIBDatabase second;
    // Two separate attachments to the same file, each with its own transaction.
    first.DatabaseName = second.DatabaseName = fixture.Path();
    first.Open();
    second.Open();
    TIBTransaction tr1(first);
    TIBTransaction tr2(second);
    TIBQuery q1(first, tr1);
    TIBQuery q2(second, tr2);
    q1.SetSQL("UPDATE RECETE SET AKTAR = 'E' WHERE KAYNO = 7");
    // tr1 now holds an uncommitted update of row 7.
    q1.ExecSQL();

    q2.SetSQL("UPDATE RECETE SET AKTAR = 'X' WHERE KAYNO = 7");
    try {
        // With nowait, the second update must throw at once instead of waiting for tr1.
        q2.ExecSQL();
        QFAIL("the second update did not fail");
    } catch (const DatabaseError& error) {
        // Either status code may be reported for the conflict, so the message text is checked as
        // well.
        QVERIFY(error.Has(isc_lock_conflict) || error.Has(isc_update_conflict));
        QVERIFY2(QByteArray(error.what()).contains("update conflicts with concurrent update"),
                 error.what());
    }
    // rec_version: the reader gets the last committed version while the row is locked.
    QCOMPARE(Count(q2, "SELECT COUNT(*) FROM RECETE WHERE AKTAR = 'H'"), 1);
}

void TestFbConnection::retentionKeepsQueriesFullCommitClosesThem()
{
    DatabaseFixture fixture;
    fixture.Execute("INSERT INTO RECETE (KAYNO) VALUES (1)");
    fixture.Execute("INSERT INTO RECETE (KAYNO) VALUES (2)");
    TIBDatabase db;
    db.DatabaseName = fixture.Path();
    db.Open();
    TIBTransaction tr(db);
    TIBQuery query(db, tr);
    query.SetSQL("SELECT KAYNO FROM RECETE ORDER BY KAYNO");
    query.Open();
    // CommitRetaining commits but keeps the transaction and its open cursor alive.
    tr.CommitRetaining();
    QVERIFY(tr.Active());
    QVERIFY(query.Active());
    // The cursor sat on KAYNO 1 before the commit; Next still works and reaches 2.
    query.Next();
    QCOMPARE(AsNumber(query.Field(0)), 2.0);

    // A full commit ends the transaction and closes every query bound to it.
    tr.Commit();
    QVERIFY(!tr.Active());
    QVERIFY(!query.Active());
}

void TestFbConnection::defaultActionCommits()
{
    DatabaseFixture fixture;
    {
        TIBDatabase db;
        db.DatabaseName = fixture.Path();
        db.Open();
        TIBTransaction tr(db);
        TIBQuery query(db, tr);
        query.SetSQL("INSERT INTO RECETE (KAYNO) VALUES (1)");
        query.ExecSQL(); // starts the transaction on its own
        QVERIFY(tr.Active());
        db.Close(); // commits, then detaches
        // The SQL is only set, never run. Leaving the scope then destroys the query and
        // transaction after their database was already closed.
        query.SetSQL("INSERT INTO RECETE (KAYNO) VALUES (2)");
    }
    {
        TIBDatabase db;
        db.DatabaseName = fixture.Path();
        db.Open();
        TIBTransaction tr(db);
        TIBQuery query(db, tr);
        query.SetSQL("INSERT INTO RECETE (KAYNO) VALUES (3)");
        query.ExecSQL();
    } // the transaction goes first and commits
    // Row 2 was never executed, so only 1 and 3 exist.
    QCOMPARE(fixture.Rows("SELECT KAYNO FROM RECETE ORDER BY KAYNO"), QStringList({"1", "3"}));
}

void TestFbConnection::textTravelsAsWindows1254()
{
    DatabaseFixture fixture;
    const std::string turkish = "\xC7\xD6\xDC\xD0\xDE\xDD\xE7\xF6\xFC\xF0\xFE\xFD"; // ÇÖÜĞŞİçöüğşı
    TIBDatabase db;
    db.DatabaseName = fixture.Path();
    db.Open();
    TIBTransaction tr(db);
    TIBQuery query(db, tr);
    query.SetSQL("INSERT INTO RECETE (KAYNO, HASTAAD) VALUES (1, :AD)");
    // The parameter carries the bytes unchanged as WIN1254, the attachment's character set.
    query.SetParam("AD", turkish);
    query.ExecSQL();
    // The second column is converted to UTF8 on the server and then to OCTETS. This returns the
    // raw UTF8 bytes without client conversion, so they can be compared as Unicode text.
    query.SetSQL("SELECT HASTAAD, CAST(CAST(HASTAAD AS VARCHAR(20) CHARACTER SET UTF8) AS "
                 "VARCHAR(80) CHARACTER SET OCTETS) FROM RECETE");
    query.Open();
    // The first column returns exactly the bytes that were written.
    QCOMPARE(AsText(query.Field(0)), turkish);
    QCOMPARE(QString::fromUtf8(QByteArray::fromStdString(AsText(query.Field(1)))),
             QStringLiteral("ÇÖÜĞŞİçöüğşı"));
}

void TestFbConnection::parametersBindByValueType()
{
    DatabaseFixture fixture;
    TIBDatabase db;
    db.DatabaseName = fixture.Path();
    db.Open();
    TIBTransaction tr(db);
    // The brace list gives the select that Open runs and the insert with named parameters that
    // Post runs; its last two members are left empty.
    TIBInsertCursor cursor(db, tr,
                           {"SELECT * FROM RECHAR WHERE (RECID = :RECID)",
                            "insert into RECHAR (RECID, SIRA, BARKOD, MIKTAR, FIYAT, STOKADI) "
                            "values (:RECID, :SIRA, :BARKOD, :MIKTAR, :FIYAT, :STOKADI)",
                            {},
                            {}});
    cursor.Open();
    cursor.Append();
    // Values bind by their C++ type: int64 for the integer columns, string for text and double for
    // the numeric ones.
    cursor.SetField("RECID", std::int64_t(5));
    cursor.SetField("SIRA", std::int64_t(1));
    cursor.SetField("BARKOD", std::string("8690000000001"));
    cursor.SetField("MIKTAR", 2.0);
    cursor.SetField("FIYAT", 12.5);
    cursor.Post();
    // After Post the cursor is back in Browse and shows the posted row.
    QCOMPARE(cursor.GetState(), TIBInsertCursor::State::Browse);
    QCOMPARE(AsText(cursor.FieldByName("BARKOD")), std::string("8690000000001"));
    // In Browse state a field cannot be set, so SetField throws logic_error.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, cursor.SetField("RECID", std::int64_t(1)));
    cursor.Append();
    // An unknown field name throws logic_error as well, even while appending.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, cursor.SetField("NOSUCH", std::int64_t(1)));
    // A text longer than the column is the database's error, not a silent cut.
    cursor.SetField("RECID", std::int64_t(5));
    cursor.SetField("SIRA", std::int64_t(2));
    cursor.SetField("BARKOD", std::string(14, '1'));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, cursor.Post());
    // The failed second Post does not undo the first row, which this commit keeps.
    tr.Commit();
    // Columns never set come back as null, not as zero or empty text.
    QCOMPARE(fixture.Rows("SELECT RECID, SIRA, BARKOD, MIKTAR, FIYAT, KADET, DOZU, STOKADI "
                          "FROM RECHAR"),
             QStringList({"5|1|8690000000001|2|12.5|null|null|null"}));
}

void TestFbConnection::missingDatabaseFails()
{
    DatabaseFixture fixture;
    TIBDatabase db;
    db.DatabaseName = fixture.Path() + ".missing";
    // Opening a file that does not exist throws, and the database stays disconnected.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, db.Open());
    QVERIFY(!db.Connected());
}

QTEST_GUILESS_MAIN(TestFbConnection)
#include "tst_fbconnection.moc"

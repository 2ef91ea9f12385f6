/*
 * Tests the DatabaseRoutines helpers on a PrescriptionStore attached to a fresh fixture database.
 * EnsureTransaction and CommitTransaction act on IBTR, ReadyQuery and PostOrReport on the RECETE
 * insert cursor, and ReadGenerator and SyncGenerator on QGEN. OpenStore opens the store's IBDB
 * before any test touches these members. BeginRecete leaves a pending row that only PostOrReport
 * writes. CaptureFixture collects the messages PostOrReport shows. With all three flags set, a
 * failure throws SilentAbort; with all three cleared, PostOrReport returns false instead.
 */
#include "common/SilentAbort.h"
#include "store/DatabaseRoutines.h"
#include "store/PrescriptionStore.h"
#include "support/CaptureFixture.h"
#include "support/DatabaseFixture.h"

#include <QTest>

namespace {

struct OpenStore
{
    // The store is constructed with a null argument, and its IBDB is pointed at the fixture and
    // opened in the body.
    explicit OpenStore(const DatabaseFixture& fixture) : store(nullptr)
    {
        store.IBDB.DatabaseName = fixture.Path();
        store.IBDB.Open();
    }
    PrescriptionStore store;
};

// Leaves the cursor in Insert state with ISLEMNO set and AKTAR 'H'. Nothing reaches the database
// until PostOrReport posts the row.
void BeginRecete(TIBInsertCursor& recete, const char* islemNo)
{
    recete.Append();
    recete.SetField("ISLEMNO", std::string(islemNo));
    recete.SetField("AKTAR", std::string("H"));
}

} // namespace

class TestDatabaseRoutines : public QObject
{
    Q_OBJECT

private slots:
    void commitTransactionStartsAndEnds();
    void readyQueryDiscardsAPendingRow();
    void postOrReportWithNothingPending();
    void postOrReportFailureRollsBackAndAbortsSilently();
    void postOrReportWithoutAbortReturnsFalse();
    void readGenerator();
    void syncGeneratorSetsHighestKey();
    void syncGeneratorWithTypeFailsOnMissingColumn();
};

void TestDatabaseRoutines::commitTransactionStartsAndEnds()
{
    DatabaseFixture fixture;
    OpenStore open(fixture);
    TIBTransaction& tr = open.store.IBTR;
    EnsureTransaction(tr);
    QVERIFY(tr.Active());
    ReadyQuery(open.store.RECETE);
    CommitTransaction(tr);
    QVERIFY(!tr.Active());
    QVERIFY(!open.store.RECETE.Active());
    CommitTransaction(tr); // inactive: started and committed at once
    QVERIFY(!tr.Active());
}

void TestDatabaseRoutines::readyQueryDiscardsAPendingRow()
{
    DatabaseFixture fixture;
    OpenStore open(fixture);
    TIBInsertCursor& recete = open.store.RECETE;
    ReadyQuery(recete);
    BeginRecete(recete, "1");
    // A second ReadyQuery discards the pending row and returns the cursor to Browse. PostOrReport
    // then finds nothing to post and returns true, and after the commit the table is empty.
    ReadyQuery(recete);
    QCOMPARE(recete.GetState(), TIBInsertCursor::State::Browse);
    QVERIFY(PostOrReport(recete, "x", true, true, true));
    CommitTransaction(open.store.IBTR);
    QCOMPARE(fixture.Rows("SELECT COUNT(*) FROM RECETE"), QStringList{"0"});
}

void TestDatabaseRoutines::postOrReportWithNothingPending()
{
    DatabaseFixture fixture;
    CaptureFixture messages;
    OpenStore open(fixture);
    ReadyQuery(open.store.RECETE);
    // With no pending row, PostOrReport returns true and shows no message.
    QVERIFY(PostOrReport(open.store.RECETE, "x", true, true, true));
    QVERIFY(messages.Messages.isEmpty());
}

void TestDatabaseRoutines::postOrReportFailureRollsBackAndAbortsSilently()
{
    DatabaseFixture fixture;
    fixture.Execute("ALTER TABLE RECETE ADD CONSTRAINT CK_TEST CHECK (ISLEMNO <> 'BAD')");
    CaptureFixture messages;
    OpenStore open(fixture);
    TIBInsertCursor& recete = open.store.RECETE;
    EnsureTransaction(open.store.IBTR);
    ReadyQuery(recete);
    BeginRecete(recete, "GOOD");
    // "GOOD" passes the check constraint and is posted. "BAD" violates CK_TEST, so posting it
    // fails.
    QVERIFY(PostOrReport(recete, "Reçete Master Bilgileri Kaydedilemedi", true, true, true));
    BeginRecete(recete, "BAD");

    QVERIFY_THROWS_EXCEPTION(SilentAbort, PostOrReport(recete, "Reçete Master Bilgileri Kaydedilemedi",
                                                       true, true, true));

    // After the failure, the pending row is discarded and IBTR stays active. The single message is
    // the given text, a fixed sentence, a carriage return and then the database error, which names
    // CK_TEST. The following commit finds "GOOD" undone as well.
    QCOMPARE(recete.GetState(), TIBInsertCursor::State::Browse); // the row was discarded
    QVERIFY(open.store.IBTR.Active());                            // retained rollback
    QCOMPARE(messages.Messages.size(), 1);
    const QString prefix = QStringLiteral(
        "Reçete Master Bilgileri Kaydedilemedi, Lütfen Destek Aldığınız Velmora Bayisine Danışın\r");
    QVERIFY2(messages.Messages.front().startsWith(prefix), qPrintable(messages.Messages.front()));
    QVERIFY(messages.Messages.front().contains(QStringLiteral("CK_TEST")));
    CommitTransaction(open.store.IBTR);
    QCOMPARE(fixture.Rows("SELECT COUNT(*) FROM RECETE"), QStringList{"0"}); // GOOD undone too
}

void TestDatabaseRoutines::postOrReportWithoutAbortReturnsFalse()
{
    DatabaseFixture fixture;
    fixture.Execute("ALTER TABLE RECETE ADD CONSTRAINT CK_TEST CHECK (ISLEMNO <> 'BAD')");
    CaptureFixture messages;
    OpenStore open(fixture);
    ReadyQuery(open.store.RECETE);
    BeginRecete(open.store.RECETE, "BAD");
    // With all flags cleared, the failure still shows one message, but PostOrReport returns false
    // and keeps the failing row in Insert state.
    QVERIFY(!PostOrReport(open.store.RECETE, "x", false, false, false));
    QCOMPARE(open.store.RECETE.GetState(), TIBInsertCursor::State::Insert); // kept
    QCOMPARE(messages.Messages.size(), 1);
}

void TestDatabaseRoutines::readGenerator()
{
    DatabaseFixture fixture;
    OpenStore open(fixture);
    TIBQuery& qgen = open.store.QGEN;
    // A third argument of 0 reads the value: both reads return 1171 and leave IBTR inactive.
    // Reading RECETE with 5 returns 5, and a later read with 0 also returns 5.
    QCOMPARE(ReadGenerator(qgen, "DBVERSIYON", 0), 1171);
    QCOMPARE(ReadGenerator(qgen, "DBVERSIYON", 0), 1171);
    QVERIFY(!open.store.IBTR.Active());
    QCOMPARE(ReadGenerator(qgen, "RECETE", 5), 5);
    QCOMPARE(ReadGenerator(qgen, "RECETE", 0), 5);
    // An unknown generator raises DatabaseError. A name containing ')' and spaces is rejected with
    // std::invalid_argument instead.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, ReadGenerator(qgen, "NOSUCHGEN", 0));
    QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ReadGenerator(qgen, "RECETE) --", 0));
}

void TestDatabaseRoutines::syncGeneratorSetsHighestKey()
{
    DatabaseFixture fixture;
    OpenStore open(fixture);
    TIBQuery& qgen = open.store.QGEN;
    // The generator is first set away from the table's contents, so the sync's effect can be seen.
    ReadGenerator(qgen, "RECETE", 40);
    // SyncGenerator sets the generator to MAX(KAYNO) of the table, which is 0 when the table is
    // empty. With keys 3 and 9 present it becomes 9, and after 9 is deleted it becomes 3. IBTR is
    // inactive afterwards.
    QVERIFY(SyncGenerator(qgen, "RECETE", "KAYNO", "RECETE", 0));
    QCOMPARE(ReadGenerator(qgen, "RECETE", 0), 0); // empty table

    fixture.Execute("INSERT INTO RECETE (KAYNO) VALUES (3)");
    fixture.Execute("INSERT INTO RECETE (KAYNO) VALUES (9)");
    QVERIFY(SyncGenerator(qgen, "RECETE", "KAYNO", "RECETE", 0));
    QCOMPARE(ReadGenerator(qgen, "RECETE", 0), 9);
    fixture.Execute("DELETE FROM RECETE WHERE KAYNO = 9");
    QVERIFY(SyncGenerator(qgen, "RECETE", "KAYNO", "RECETE", 0));
    QCOMPARE(ReadGenerator(qgen, "RECETE", 0), 3); // handed out again
    QVERIFY(!open.store.IBTR.Active());
}

void TestDatabaseRoutines::syncGeneratorWithTypeFailsOnMissingColumn()
{
    DatabaseFixture fixture;
    OpenStore open(fixture);
    // A non-zero last argument adds a "WHERE TIP = <value>" line to the select. RECETE has no TIP
    // column, so the select fails, the call returns false and IBTR stays active.
    QVERIFY(!SyncGenerator(open.store.QGEN, "RECETE", "KAYNO", "RECETE", 2));
    QCOMPARE(open.store.QGEN.SQL(), std::string("SELECT MAX(KAYNO) FROM RECETE\r\n WHERE TIP = 2"));
    QVERIFY(open.store.IBTR.Active()); // no commit after a failed select
    // An unknown table also makes SyncGenerator return false rather than throw.
    QVERIFY(!SyncGenerator(open.store.QGEN, "NOSUCHTABLE", "KAYNO", "RECETE", 0));
}

QTEST_GUILESS_MAIN(TestDatabaseRoutines)
#include "tst_databaseroutines.moc"

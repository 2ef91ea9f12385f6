// The store against a Firebird server on 127.0.0.1, as a pharmacy shares its database with its
// own software. scripts/test starts the server and names it through the environment:
// BAGKUR_FB_SERVER_DIR (a directory the server may write), BAGKUR_FB_PASSWORD (SYSDBA's) and
// BAGKUR_FB_SERVER_PID (so that one test can stop it: that test runs last).

#include "DatabaseCreator.h"
#include "SchemaSql.h"
#include "capture/PrescriptionMessages.h"
#include "common/SilentAbort.h"
#include "store/DatabaseRoutines.h"
#include "store/PrescriptionStore.h"
#include "support/CaptureFixture.h"
#include "support/DatabaseFixture.h"
#include "support/Messages.h"

#include <QTest>
#include <QUuid>
#include <csignal>
#include <iberror.h>
#include <sys/wait.h>

namespace {

std::string Env(const char* name)
{
    return qEnvironmentVariable(name).toStdString();
}

// A new database on the server, and a store connected to it as the main window connects.
struct ServerStore
{
    ServerStore() : store([this](const QString& text) { notices << text; })
    {
        file = Env("BAGKUR_FB_SERVER_DIR") + "/" +
               QUuid::createUuid().toString(QUuid::Id128).toStdString() + ".fdb";
        CreateDatabase(Connection(), "SYSDBA", Env("BAGKUR_FB_PASSWORD"), SchemaSql);
        Connect(store.IBDB);
    }
    std::string Connection() const { return "localhost:" + file; }
    void Connect(TIBDatabase& db) const
    {
        db.DatabaseName = Connection();
        db.UserName = "SYSDBA";
        db.Password = Env("BAGKUR_FB_PASSWORD");
        db.Open();
    }
    void Record(const std::string& islemNo)
    {
        RequestFields request;
        request.Lines = {{"8690000000001"}};
        state.MMData.SetText(RequestMessage(request));
        ReadPrescriptionRequest(state);
        ResponseFields response;
        response.IslemNo = islemNo;
        response.Lines = {{"001", "001", "001", "PAROL", "00000001250"}};
        state.MMData.SetText(ResponseMessage(response));
        ReadPrescriptionResponse(state, store);
    }

    std::string file;
    QStringList notices;
    CaptureState state;
    PrescriptionStore store;
};

} // namespace

class TestFbServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void twoAttachmentsCountAsTwo();
    void recordingWorksAsEmbedded();
    void lockConflictBetweenAttachments();
    void lostServerFailsTheRecordingAndStoresNothing();
};

void TestFbServer::initTestCase()
{
    if (Env("BAGKUR_FB_SERVER_DIR").empty()) {
        QSKIP("no Firebird server named in the environment (scripts/test starts one)");
    }
}

void TestFbServer::twoAttachmentsCountAsTwo()
{
    ServerStore s;
    QCOMPARE(s.store.IBDB.UserNames().size(), std::size_t(1));
    TIBDatabase other;
    s.Connect(other);
    QCOMPARE(s.store.IBDB.UserNames().size(), std::size_t(2));
    other.Close();
    QCOMPARE(s.store.IBDB.UserNames().size(), std::size_t(1));
}

void TestFbServer::recordingWorksAsEmbedded()
{
    ServerStore s;
    SyncGenerator(s.store.QGEN, "RECETE", "KAYNO", "RECETE", 0);
    s.Record("004711");
    QCOMPARE(s.notices.size(), 1);

    TIBDatabase reader;
    s.Connect(reader);
    TIBTransaction tr(reader);
    TIBQuery query(reader, tr);
    query.SetSQL("SELECT R.KAYNO, R.ISLEMNO, COUNT(*) FROM RECETE R JOIN RECHAR H "
                 "ON H.RECID = R.KAYNO GROUP BY 1, 2");
    query.Open();
    QCOMPARE(AsNumber(query.Field(0)), 1.0);
    QCOMPARE(AsText(query.Field(1)), std::string("004711"));
    QCOMPARE(AsNumber(query.Field(2)), 1.0);
}

void TestFbServer::lockConflictBetweenAttachments()
{
    ServerStore s;
    s.Record("004711");
    TIBDatabase other;
    s.Connect(other);
    TIBTransaction tr(other);
    TIBQuery update(other, tr);
    update.SetSQL("UPDATE RECETE SET AKTAR = 'E' WHERE ISLEMNO = '004711'");
    update.ExecSQL(); // the pharmacy's software takes the row over, not yet committed

    TIBQuery mine(s.store.IBDB, s.store.IBTR);
    mine.SetSQL("UPDATE RECETE SET SIL = 'E' WHERE ISLEMNO = '004711'");
    try {
        mine.ExecSQL();
        QFAIL("no conflict");
    } catch (const DatabaseError& error) {
        QVERIFY2(QByteArray(error.what()).contains("update conflicts with concurrent update"),
                 error.what());
    }
}

void TestFbServer::lostServerFailsTheRecordingAndStoresNothing()
{
    const pid_t server = qEnvironmentVariableIntValue("BAGKUR_FB_SERVER_PID");
    if (server <= 0) {
        QSKIP("the server's process id is not known");
    }
    CaptureFixture messages;
    std::string file;
    {
        ServerStore s;
        file = s.file;
        SyncGenerator(s.store.QGEN, "RECETE", "KAYNO", "RECETE", 0);
        QCOMPARE(::kill(server, SIGKILL), 0);
        for (int i = 0; i < 100 && ::kill(server, 0) == 0; ++i) {
            QTest::qWait(50);
        }
        QVERIFY_THROWS_EXCEPTION(SilentAbort, s.Record("004711"));
        QCOMPARE(messages.Messages.size(), 1);
        QVERIFY2(messages.Messages[0].startsWith(
                     "Reçete Kaydedilemedi, Lütfen Destek Aldığınız Velmora Bayisine Danışın\r"),
                 qPrintable(messages.Messages[0]));
        QVERIFY(s.notices.isEmpty());
    } // closing a connection whose server is gone must not fail either

    // With the server gone the file is free for the embedded engine.
    QCOMPARE(DatabaseFixture::RowsIn(file, "SELECT COUNT(*) FROM RECETE"), QStringList{"0"});
}

QTEST_GUILESS_MAIN(TestFbServer)
#include "tst_fbserver.moc"

// The whole road through the real program: its binary started in a folder of its own, its
// button clicked with the pointer, the training page filled and sent in its browser as the
// pharmacist does; the rows stored, the notice and the list window on the screen. Then the
// database server lost mid-run: the failure is shown, nothing is stored, the program goes on.

#include "DatabaseCreator.h"
#include "Desktop.h"
#include "DevToolsPage.h"
#include "SchemaSql.h"
#include "TrainingPage.h"
#include "TrainingServer.h"
#include "support/DatabaseFixture.h"
#include "support/RunningProgram.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <csignal>

namespace {

const QString MainWindow = QStringLiteral("^Bağ-Kur Java Reçete Girişi");
const QString Notice = QStringLiteral("^Bağ-Kur Reçete Bilgisi$");
const QString List = QStringLiteral("^Reçete Listesi$");
const QString Message = QStringLiteral("^Mesaj$");
// Where the toolbar's buttons are in the main window.
constexpr int ButtonY = 27;
constexpr int ReceteGirisiX = 55;
constexpr int RecetelerX = 265;

QByteArray TrainingPageAddress(const TrainingServer& bagkur)
{
    return "http://127.0.0.1:" + QByteArray::number(bagkur.Port()) + "/BEOS/prog.html";
}

void SaveScreenshot(unsigned long window, const QString& name)
{
    QTest::qWait(300); // a window just shown paints a moment later
    QDir().mkpath(QStringLiteral("test-artifacts"));
    QGuiApplication::primaryScreen()->grabWindow(window).save(QStringLiteral("test-artifacts/") +
                                                              name);
}

} // namespace

class TestProgramRoad : public QObject
{
    Q_OBJECT

private slots:
    void prescriptionThroughTheRealProgram();
    void survivesItsDatabaseServerStopping();

private:
    // Starts the program, clicks "Reçete Girişini Aç" and attaches to the page once it loaded;
    // then sends the first prescription there and waits for its notice.
    void OpenPageAndSendFirst(RunningProgram& program, DevToolsPage& page);
};

void TestProgramRoad::OpenPageAndSendFirst(RunningProgram& program, DevToolsPage& page)
{
    const quint16 debugPort = FreePort();
    QProcessEnvironment env;
    env.insert("QTWEBENGINE_REMOTE_DEBUGGING", "127.0.0.1:" + QString::number(debugPort));
    QVERIFY(program.Start(env));
    QVERIFY(page.Attach(debugPort, 20000));
    // The window may get a new native window while the browser settles into it; a click that
    // finds no window or loads nothing is tried again, as a user would.
    QElapsedTimer sinceClick;
    QVERIFY(QTest::qWaitFor(
        [&] {
            if (page.Evaluate(TrainingPage::Loaded).toBool()) {
                return true;
            }
            if (!sinceClick.isValid() || sinceClick.hasExpired(5000)) {
                Desktop::Click(Desktop::FindWindow(MainWindow, 5000), ReceteGirisiX, ButtonY);
                sinceClick.start();
            }
            return false;
        },
        40000));
    page.Evaluate(TrainingPage::SendPrescription);
    QVERIFY(QTest::qWaitFor(
        [&] {
            return page.Evaluate(TrainingPage::Answer).toString().startsWith("İşlem No: 004711");
        },
        15000));
    QVERIFY(QTest::qWaitFor([&] { return Desktop::IsShowing(Notice); }, 5000));
}

void TestProgramRoad::prescriptionThroughTheRealProgram()
{
    TrainingServer bagkur;
    QVERIFY(bagkur.Listen(0));
    DatabaseFixture database;
    RunningProgram program(QStringLiteral(BAGKUR_PROGRAM),
                           QByteArray::fromStdString(database.Path()), TrainingPageAddress(bagkur));
    DevToolsPage page;
    OpenPageAndSendFirst(program, page);
    if (QTest::currentTestFailed()) {
        return;
    }
    const unsigned long window = Desktop::FindWindow(MainWindow, 1000);
    SaveScreenshot(window, QStringLiteral("program-with-page.png"));
    SaveScreenshot(Desktop::FindWindow(Notice, 1000), QStringLiteral("program-notice.png"));

    QVERIFY(Desktop::Click(window, RecetelerX, ButtonY));
    const unsigned long list = Desktop::FindWindow(List, 10000);
    QVERIFY(list);
    SaveScreenshot(list, QStringLiteral("program-list.png"));

    page.Evaluate(TrainingPage::CancelLast);
    QVERIFY(QTest::qWaitFor(
        [&] { return page.Evaluate(TrainingPage::Answer).toString().contains("iptal"); }, 15000));
    QTest::qWait(500); // the recording happens as the answer passes the proxy
    QVERIFY(program.Terminate());

    // The embedded engine keeps the file to the program while it runs. Every column: the
    // prescription, then its cancellation, which repeats what it names and is dated by the server.
    const QString today = QString::number(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
    const QString patient = QString::fromLatin1("\xDE\xDCKR\xDC|\xC7"
                                                "A\xD0LAR");
    QCOMPARE(database.Rows("SELECT KAYNO, RECTAR, ALISTAR, BAGKURNO, KARNENO, YAKKOD, SAGKURKOD, "
                           "DOKDIPNO, RECTIP, ISLEMNO, HASTAAD, HASTASOYAD, RECTUTAR, HKPTUTAR, "
                           "ISKTUTAR, NETTUTAR, AKTAR, SIL, TCKIMLIKNO, "
                           "CASE WHEN KAYTAR IS NULL THEN 0 ELSE 1 END FROM RECETE ORDER BY KAYNO"),
             QStringList({"1|45305|45306|1234567890|123456789|0001|00000001|1112223334|N|004711|" +
                              patient + "|36.4|0|3.64|32.76|H|H|11234567890|1",
                          "2|null|" + today +
                              "|1234567890|123456789|0001|00000001|1112223334|N|"
                              "004711|" +
                              patient + "|null|null|null|null|H|E|11234567890|1"}));
    QCOMPARE(database.Rows("SELECT RECID, SIRA, BARKOD, MIKTAR, FIYAT, KADET, DOZU, STOKADI "
                           "FROM RECHAR ORDER BY SIRA"),
             QStringList({"1|1|8699536090115|2|12.5|1|1|PAROL 500 MG 20 TB",
                          "1|2|8699546090025|1|9.9|1|1|MAJEZIK 100 MG 15",
                          "1|3|8680199010017|1|1.5|null|null|null"}));
}

void TestProgramRoad::survivesItsDatabaseServerStopping()
{
    const QString serverDir = qEnvironmentVariable("BAGKUR_FB_SERVER_DIR");
    const pid_t server = qEnvironmentVariableIntValue("BAGKUR_FB_SERVER_PID");
    if (serverDir.isEmpty() || server <= 0) {
        QSKIP("no Firebird server named in the environment (scripts/test starts one)");
    }
    const QByteArray password = qgetenv("BAGKUR_FB_PASSWORD");
    const std::string file = serverDir.toStdString() + "/road.fdb";
    CreateDatabase("localhost:" + file, "SYSDBA", password.toStdString(), SchemaSql);

    TrainingServer bagkur;
    QVERIFY(bagkur.Listen(0));
    RunningProgram program(QStringLiteral(BAGKUR_PROGRAM),
                           "localhost:" + QByteArray::fromStdString(file),
                           TrainingPageAddress(bagkur));
    program.SetDatabasePassword(password);
    DevToolsPage page;
    OpenPageAndSendFirst(program, page);
    if (QTest::currentTestFailed()) {
        return;
    }

    // The database server goes away. Each recording fails with the message (the answer goes on
    // to the page once the pharmacist has closed it); nothing is stored; the program goes on.
    QCOMPARE(::kill(server, SIGKILL), 0);
    QVERIFY(QTest::qWaitFor([&] { return ::kill(server, 0) != 0; }, 5000));
    for (const char* islemNo : {"004712", "004713"}) {
        page.Evaluate(TrainingPage::SendPrescription);
        const unsigned long message = Desktop::FindWindow(Message, 10000);
        QVERIFY(message);
        SaveScreenshot(message, QStringLiteral("program-database-lost.png"));
        QVERIFY(Desktop::PressReturn(message));
        QVERIFY(QTest::qWaitFor([&] { return !Desktop::IsShowing(Message); }, 5000));
        QVERIFY(QTest::qWaitFor(
            [&] {
                return page.Evaluate(TrainingPage::Answer)
                    .toString()
                    .startsWith(QStringLiteral("İşlem No: ") + QLatin1String(islemNo));
            },
            15000));
    }
    QCOMPARE(program.Process.state(), QProcess::Running);
    QVERIFY(program.Terminate());

    // Only the prescription before the loss is stored (read with the embedded engine now).
    QCOMPARE(DatabaseFixture::RowsIn(file, "SELECT ISLEMNO FROM RECETE"), QStringList{"004711"});
}

QTEST_MAIN(TestProgramRoad)
#include "tst_programroad.moc"

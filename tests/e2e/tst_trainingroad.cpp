// The whole road of a prescription with a real browser: the main window in this process (so its
// widgets can be looked into), the training server playing Bağ-Kur, the page filled and sent as
// a user would, every column of the rows, the notice's text and the list window's rows; then the
// cancellation, and the unhappy roads.

#include "../review/ModalAnswer.h"
#include "TrainingPage.h"
#include "TrainingServer.h"
#include "review/TFrmRecInfo.h"
#include "review/TFrmRecList.h"
#include "shell/TFrmMain.h"
#include "support/DatabaseFixture.h"
#include "support/OwnConfig.h"
#include "support/RunningProgram.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

QVariant RunScript(QWebEnginePage* page, const QString& script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant& value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000)) {
        qWarning("the page did not run the script");
    }
    return result;
}

QString Answer(QWebEnginePage* page)
{
    return RunScript(page, TrainingPage::Answer).toString();
}

} // namespace

class TestTrainingRoad : public QObject
{
    Q_OBJECT

private slots:
    void prescriptionThroughTheBrowser();
};

void TestTrainingRoad::prescriptionThroughTheBrowser()
{
    TrainingServer bagkur;
    QVERIFY(bagkur.Listen(0));
    QTemporaryDir dir;
    DatabaseFixture database;
    QVERIFY(QFile::copy(QStringLiteral(BAGKUR_AVI), dir.filePath("DodaVA.Avi")));
    const quint16 port = FreePort();
    {
        QFile ini(dir.filePath("ZIzud.Ini"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[DEFAULT]\r\nProxyPort=" + QByteArray::number(port) +
                  "\r\nBagKurWeb=http://127.0.0.1:" + QByteArray::number(bagkur.Port()) +
                  "/BEOS/prog.html\r\n[DATABASE]\r\nPath=" + QByteArray::fromStdString(database.Path()) +
                  "\r\n");
    }
    TFrmMain::ProgramDirectory = dir.path();
    TFrmMain window;
    FrmMain = &window;
    QVERIFY(window.FormCreate());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // "Reçete Girişini Aç": the page comes through our proxy.
    bool loaded = false;
    connect(window.WebBrowser1, &QWebEngineView::loadFinished, this, [&](bool ok) { loaded = ok; });
    window.SBReceteGirisi->click();
    QVERIFY(QTest::qWaitFor([&] { return loaded; }, 30000));
    QWebEnginePage* page = window.WebBrowser1->page();

    // Fill the form as the pharmacist does and send it.
    RunScript(page, TrainingPage::SendPrescription);
    QVERIFY(QTest::qWaitFor([&] { return Answer(page).startsWith("İşlem No"); }, 15000));
    QVERIFY(QTest::qWaitFor([&] { return FrmRecInfo && FrmRecInfo->isVisible(); }, 5000));

    QCOMPARE(database.Rows("SELECT KAYNO, ISLEMNO, HASTAAD, HASTASOYAD, BAGKURNO, RECTUTAR, ISKTUTAR, "
                           "NETTUTAR, ALISTAR, RECTAR, AKTAR, SIL FROM RECETE"),
             QStringList{QString::fromLatin1("1|004711|\xDE\xDCKR\xDC|\xC7" "A\xD0LAR|1234567890|36.4|3.64|"
                                             "32.76|45306|45305|H|H")});
    QCOMPARE(database.Rows("SELECT SIRA, BARKOD, STOKADI, MIKTAR, FIYAT FROM RECHAR ORDER BY SIRA"),
             QStringList({"1|8699536090115|PAROL 500 MG 20 TB|2|12.5",
                          "2|8699546090025|MAJEZIK 100 MG 15|1|9.9",
                          "3|8680199010017|null|1|1.5"}));
    QVERIFY(FrmRecInfo->RxLabel1->text().contains(QStringLiteral("Hasta Adı : ŞÜKRÜ ÇAĞLAR")));
    QVERIFY(FrmRecInfo->RxLabel1->text().contains(QStringLiteral("İşlem No : 004711")));

    window.SBReceteler->click();
    QVERIFY(FrmRecList);
    QCOMPARE(FrmRecList->DAOGrid1->model()->rowCount(), 1);

    // Cancelled on the page: a cancellation row, red in the list (refreshed by the notice).
    RunScript(page, TrainingPage::CancelLast);
    QVERIFY(QTest::qWaitFor([&] { return Answer(page).contains("iptal"); }, 15000));
    QVERIFY(QTest::qWaitFor([&] { return FrmRecList->DAOGrid1->model()->rowCount() == 2; }, 5000));
    QCOMPARE(database.Rows("SELECT KAYNO, ISLEMNO, HASTAAD, SIL FROM RECETE WHERE KAYNO = 2"),
             QStringList{QString::fromLatin1("2|004711|\xDE\xDCKR\xDC|E")});
    QCOMPARE(FrmRecList->DAOGrid1->model()->index(1, 0).data(Qt::ForegroundRole).value<QColor>(),
             QColor(Qt::red));

    // A confirmation with a net amount of 0 stores nothing and shows nothing.
    FrmRecInfo->close();
    RunScript(page, QStringLiteral("document.getElementById('fault').value = 'zero-net';"
                                   "document.getElementById('send').click();"));
    QVERIFY(QTest::qWaitFor([&] { return Answer(page).contains("Net Tutar: 0.00"); }, 15000));
    QTest::qWait(300);
    QCOMPARE(database.Rows("SELECT COUNT(*) FROM RECETE"), QStringList{"2"});
    QVERIFY(!FrmRecInfo->isVisible());

    // An answer split across two writes is not captured (chunks are never put together).
    RunScript(page, QStringLiteral("document.getElementById('fault').value = 'split';"
                                   "document.getElementById('send').click();"));
    QVERIFY(QTest::qWaitFor([&] { return Answer(page).startsWith("İşlem No: 004713"); }, 15000));
    QTest::qWait(300);
    QCOMPARE(database.Rows("SELECT COUNT(*) FROM RECETE"), QStringList{"2"});

    // A slow answer is still captured when it comes; a barcode the server does not know gets an
    // empty record, and its line is left out of the stored ones.
    QElapsedTimer slow;
    slow.start();
    RunScript(page, QStringLiteral("document.getElementById('fault').value = 'slow';"
                                   "document.getElementById('bar1').value = '8690000000999';"
                                   "document.getElementById('send').click();"));
    QVERIFY(QTest::qWaitFor([&] { return Answer(page).startsWith("İşlem No: 004714"); }, 15000));
    QVERIFY(slow.elapsed() >= 3000);
    QVERIFY(QTest::qWaitFor([&] {
        return database.Rows("SELECT COUNT(*) FROM RECETE") == QStringList{"3"};
    }, 5000));
    QCOMPARE(database.Rows("SELECT R.SIRA, R.BARKOD FROM RECHAR R JOIN RECETE P ON P.KAYNO = R.RECID "
                           "WHERE P.ISLEMNO = '004714' ORDER BY R.SIRA"),
             QStringList({"1|8699536090115", "2|8680199010017"}));

    // Bağ-Kur unreachable: the page says so, nothing is stored.
    bagkur.Close();
    RunScript(page, QStringLiteral("document.getElementById('fault').value = '';"
                                   "document.getElementById('send').click();"));
    QVERIFY(QTest::qWaitFor([&] { return Answer(page).contains("ulaşılamadı"); }, 15000));
    QCOMPARE(database.Rows("SELECT COUNT(*) FROM RECETE"), QStringList{"3"});

    FrmRecList->close();
    window.close();
}

int main(int argc, char** argv)
{
    OwnConfig::Use();
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestTrainingRoad test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_trainingroad.moc"

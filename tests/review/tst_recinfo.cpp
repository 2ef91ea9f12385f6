/*
 * Tests the capture notice shown by ShowCaptureNotice and held in the shared FrmRecInfo pointer.
 * The tests cover its look and placement, its 5-second auto-close timer, the reuse of one window
 * across notices, and whether a notice refreshes an open TFrmRecList. cleanup closes the notice
 * after each test because the window outlives the test that showed it. The last test reads the
 * embedded chime resource and checks its WAV header fields at fixed byte offsets.
 */
#include "review/TFrmRecInfo.h"
#include "review/TFrmRecList.h"
#include "store/TIBDatabase.h"
#include "support/DatabaseFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>

class TestRecInfo : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void showsAtTheWorkAreaCorner();
    void timerClosesItAndASecondNoticeDoesNotRestartIt();
    void closingHidesWithoutDestroying();
    void refreshesTheListOnlyForNotTransferred();
    void chimeIsCarriedInside();
};

void TestRecInfo::cleanup()
{
    // The pointer may still be null if no notice has been shown yet, so it is tested before
    // closing.
    if (FrmRecInfo) {
        FrmRecInfo->close();
    }
}

void TestRecInfo::showsAtTheWorkAreaCorner()
{
    ShowCaptureNotice(QStringLiteral("Reçete Kaydedildi \r\rHasta Adı : AYŞE YILMAZ\rReçete Tarihi : "
                                     "15.01.2024\rİşlem No : 004711"));
    QVERIFY(FrmRecInfo);
    TFrmRecInfo& notice = *FrmRecInfo;
    QVERIFY(QTest::qWaitForWindowExposed(&notice));
    QCOMPARE(notice.windowTitle(), QStringLiteral("Bağ-Kur Reçete Bilgisi"));
    QCOMPARE(notice.size(), QSize(229, 122));
    QVERIFY(notice.windowFlags() & Qt::WindowStaysOnTopHint);
    // Each carriage return in the message becomes a newline in the label.
    QCOMPARE(notice.RxLabel1->text(),
             QStringLiteral("Reçete Kaydedildi \n\nHasta Adı : AYŞE YILMAZ\nReçete Tarihi : "
                            "15.01.2024\nİşlem No : 004711"));
    QCOMPARE(notice.BitBtn1->text(), QStringLiteral("Tamam"));
    const QRect work = notice.screen()->availableGeometry();
    const QRect frame = notice.frameGeometry();
    // The frame, not the client area, is placed so it ends at the work area's width and height.
    QCOMPARE(frame.topLeft(), QPoint(work.width() - frame.width(), work.height() - frame.height()));
    QVERIFY(notice.Timer1.isActive());
    QCOMPARE(notice.Timer1.interval(), 5000);
    // The screenshot is saved for inspection only; no check depends on it.
    QDir().mkpath(QStringLiteral("test-artifacts"));
    notice.grab().save(QStringLiteral("test-artifacts/recinfo.png"));
}

void TestRecInfo::timerClosesItAndASecondNoticeDoesNotRestartIt()
{
    ShowCaptureNotice(QStringLiteral("first"));
    TFrmRecInfo& notice = *FrmRecInfo;
    QVERIFY(notice.isVisible());
    QTest::qWait(300);
    // Remaining time is read after 300 ms; a restart by the second notice would push it back near
    // 5000 and fail the later check.
    const int remaining = notice.Timer1.remainingTime();
    ShowCaptureNotice(QStringLiteral("second"));
    QCOMPARE(notice.RxLabel1->text(), QStringLiteral("second"));
    QVERIFY(notice.Timer1.remainingTime() <= remaining); // not started again
    // It closes at the tick the first notice started, 5000 ms after it was shown.
    QVERIFY(QTest::qWaitFor([&] { return !notice.isVisible(); }, 5000 - 300 + 1000));
    QVERIFY(!notice.Timer1.isActive());
}

void TestRecInfo::closingHidesWithoutDestroying()
{
    ShowCaptureNotice(QStringLiteral("x"));
    TFrmRecInfo* before = FrmRecInfo;
    before->BitBtn1->click();
    QVERIFY(!before->isVisible());
    // Flushing deferred deletions shows the click scheduled none, since FrmRecInfo still holds the
    // same object afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(FrmRecInfo.data(), before);
    ShowCaptureNotice(QStringLiteral("y"));
    QVERIFY(before->isVisible());
    QVERIFY(before->Timer1.isActive());
}

void TestRecInfo::refreshesTheListOnlyForNotTransferred()
{
    DatabaseFixture fixture;
    TIBDatabase db;
    db.DatabaseName = fixture.Path();
    db.Open();
    FrmRecList = new TFrmRecList(db);
    FrmRecList->show();
    QCOMPARE(FrmRecList->DAOGrid1->model()->rowCount(), 0);

    // The row is inserted behind the grid's back, so only a refresh triggered by the notice can
    // make it appear.
    fixture.Execute("INSERT INTO RECETE (KAYNO, AKTAR, SIL) VALUES (1, 'H', 'H')");
    ShowCaptureNotice(QStringLiteral("Reçete Kaydedildi"));
    QCOMPARE(FrmRecList->DAOGrid1->model()->rowCount(), 1);

    // After the list is switched through ComboTip index 0, the next notice must leave the grid as
    // it was loaded.
    FrmRecList->ComboTip->setCurrentIndex(0);
    FrmRecList->ComboTipClick();
    fixture.Execute("INSERT INTO RECETE (KAYNO, AKTAR, SIL) VALUES (2, 'E', 'H')");
    ShowCaptureNotice(QStringLiteral("Reçete Silindi"));
    QCOMPARE(FrmRecList->DAOGrid1->model()->rowCount(), 0); // left alone

    FrmRecList->close();
    // The short wait and the flush of deferred deletions let the closed list's pending events run
    // before the database and fixture leave scope.
    QTest::qWait(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestRecInfo::chimeIsCarriedInside()
{
    QFile chime(QStringLiteral(":/sounds/chime.wav"));
    QVERIFY(chime.open(QIODevice::ReadOnly));
    const QByteArray wav = chime.readAll();
    QCOMPARE(wav.left(4), QByteArray("RIFF"));
    // The reads are little-endian: u16 joins two bytes low first and u32 joins two u16 values, so
    // bytes 01 00 read as 1.
    const auto u16 = [&](int at) { return quint16(uchar(wav[at]) | uchar(wav[at + 1]) << 8); };
    const auto u32 = [&](int at) { return quint32(u16(at) | quint32(u16(at + 2)) << 16); };
    QCOMPARE(u16(20), quint16(1));      // PCM
    QCOMPARE(u16(22), quint16(2));      // channels
    QCOMPARE(u32(24), quint32(22050));  // samples per second
    QCOMPARE(u16(34), quint16(16));     // bits
    // Offset 40 holds the data chunk size in a plain 44-byte header, so the file must be exactly
    // that header plus the sample data.
    QCOMPARE(u32(40), quint32(55684));  // sample data
    QCOMPARE(wav.size(), qsizetype(44 + 55684));
}

QTEST_MAIN(TestRecInfo)
#include "tst_recinfo.moc"

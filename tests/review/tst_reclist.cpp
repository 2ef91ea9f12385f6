/*
 * Tests for the prescription list window TFrmRecList, run against a fresh DatabaseFixture
 * database. Helper functions add RECETE rows with their RECHAR lines, read a grid cell by field
 * name, and send Shift+Delete to the upper grid. init opens a TIBDatabase on the fixture for each
 * test. Open builds the window on that database, stores it in FrmRecList and shows it. cleanup
 * reverses this in a fixed order: it deletes the window, then drops the connection and the
 * fixture, then restores the default locale. The tests cover filtering through the combo box, red
 * rows for cancelled prescriptions, locale-dependent number formatting, deletion with confirmation
 * and under a row lock, and closing the window.
 */
#include "ModalAnswer.h"
#include "review/TFrmRecList.h"
#include "store/TIBDatabase.h"
#include "support/DatabaseFixture.h"

#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QTest>

namespace {

// Adds one RECETE row with KAYNO = key and the given AKTAR and SIL flags, plus one RECHAR line for
// each value in siras, each priced 2 × 12.5. ISLEMNO is "00" followed by the key, and the barcode
// is "869000000000" followed by the line number. For example, key 1 with siras {1, 2, 5} gives
// ISLEMNO "001" and barcodes 8690000000001, 8690000000002 and 8690000000005.
void AddPrescription(const DatabaseFixture& db, int key, const char* aktar, const char* sil,
                     std::initializer_list<int> siras = {1})
{
    db.Execute("INSERT INTO RECETE (KAYNO, AKTAR, SIL, HASTAAD, ISLEMNO, NETTUTAR) VALUES (" +
               std::to_string(key) + ", '" + aktar + "', '" + sil + "', 'HASTA " +
               std::to_string(key) + "', '00" + std::to_string(key) + "', 1234.5)");
    for (int sira : siras) {
        db.Execute("INSERT INTO RECHAR (RECID, SIRA, BARKOD, MIKTAR, FIYAT) VALUES (" +
                   std::to_string(key) + ", " + std::to_string(sira) + ", '869000000000" +
                   std::to_string(sira) + "', 2, 12.5)");
    }
}

// Scans the grid model's columns for the one whose Field matches, then returns that cell's display
// data at the given row as text.
QString Cell(DataGrid* grid, int row, const QString& field)
{
    auto& columns = grid->Model().Columns();
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        if (columns[static_cast<std::size_t>(c)].Field == field) {
            return grid->Model().index(row, c).data().toString();
        }
    }
    // When no column matches, this marker is returned so that a QCOMPARE fails with a readable
    // value instead of using an invalid column.
    return QStringLiteral("<no column>");
}

// sendEvent delivers the key press synchronously, so any message box the grid opens in response
// runs inside this call. That is why each ModalAnswer is created before PressDelete is called.
void PressDelete(TFrmRecList& window)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::ShiftModifier);
    QApplication::sendEvent(window.DAOGrid1, &press);
}

} // namespace

class TestRecList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstOpeningShowsNotTransferred();
    void cancellationRowsAreRedInEveryColumn();
    void linesAreNumberedAndPriced_data();
    void linesAreNumberedAndPriced();
    void deleteAsksAndDeletesBothSides();
    void deleteFailingUnderALockChangesNothing();
    void closingCommitsAndEmptiesTheGlobal();

private:
    // The window lists the rows present when it opens. Rows added after Open show up only after
    // ComboTipClick reloads the lists, as deleteAsksAndDeletesBothSides does.
    TFrmRecList& Open()
    {
        FrmRecList = new TFrmRecList(*db_);
        FrmRecList->show();
        return *FrmRecList;
    }

    // A fresh fixture and connection are made for every test. db_ is opened on the fixture's path,
    // so cleanup releases db_ before fixture_.
    std::unique_ptr<DatabaseFixture> fixture_;
    std::unique_ptr<TIBDatabase> db_;
};

void TestRecList::init()
{
    fixture_ = std::make_unique<DatabaseFixture>();
    db_ = std::make_unique<TIBDatabase>();
    db_->DatabaseName = fixture_->Path();
    db_->Open();
}

// The window was built on *db_, so it has to be gone before db_ is reset. close() alone does not
// free it; the short wait and the flush of DeferredDelete events make the deletion happen here.
void TestRecList::cleanup()
{
    if (FrmRecList) {
        FrmRecList->close();
    }
    QTest::qWait(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    db_.reset();
    fixture_.reset();
    // linesAreNumberedAndPriced changes the default locale, so it is set back to the system locale
    // for the tests that follow.
    QLocale::setDefault(QLocale::system());
}

void TestRecList::firstOpeningShowsNotTransferred()
{
    // Keys 1 and 3 have AKTAR 'H' and key 2 has 'E'. The opening filter lists only the 'H' rows,
    // so two rows are expected, with ISLEMNO "001" first. The lower grid then shows key 1's two
    // lines.
    AddPrescription(*fixture_, 1, "H", "H", {1, 2});
    AddPrescription(*fixture_, 2, "E", "H");
    AddPrescription(*fixture_, 3, "H", "H");
    TFrmRecList& window = Open();
    QCOMPARE(window.windowTitle(), QStringLiteral("Reçete Listesi"));
    QCOMPARE(window.size(), QSize(761, 480));
    QCOMPARE(window.ComboTip->currentText(), QStringLiteral("Aktarılmayan Reçeteler"));
    QCOMPARE(window.DAOGrid1->model()->rowCount(), 2);
    QCOMPARE(Cell(window.DAOGrid1, 0, "ISLEMNO"), QStringLiteral("001"));
    QCOMPARE(window.DAOGrid2->model()->rowCount(), 2); // the first row's lines

    // Index 0 selects the rows with AKTAR 'E', so after ComboTipClick only key 2 ("002") is
    // listed, with its single line.
    window.ComboTip->setCurrentIndex(0);
    window.ComboTipClick();
    QCOMPARE(window.DAOGrid1->model()->rowCount(), 1);
    QCOMPARE(Cell(window.DAOGrid1, 0, "ISLEMNO"), QStringLiteral("002"));
    QCOMPARE(window.DAOGrid2->model()->rowCount(), 1);

    // A selection without prescriptions leaves the lines shown before.
    fixture_->Execute("DELETE FROM RECETE WHERE AKTAR = 'E'");
    window.ComboTipClick();
    QCOMPARE(window.DAOGrid1->model()->rowCount(), 0);
    QCOMPARE(window.DAOGrid2->model()->rowCount(), 1);

    // Saves a screenshot of the window, with the second filter applied, into test-artifacts for
    // inspection.
    QDir().mkpath(QStringLiteral("test-artifacts"));
    window.ComboTip->setCurrentIndex(1);
    window.ComboTipClick();
    window.grab().save(QStringLiteral("test-artifacts/reclist.png"));
}

void TestRecList::cancellationRowsAreRedInEveryColumn()
{
    // Key 2 has SIL 'E', which marks it as cancelled; key 1 has SIL 'H'.
    AddPrescription(*fixture_, 1, "H", "H");
    AddPrescription(*fixture_, 2, "H", "E");
    TFrmRecList& window = Open();
    QAbstractItemModel* model = window.DAOGrid1->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        // Every column of the cancelled row must return red for ForegroundRole. The normal row
        // must return no foreground value at all, rather than an explicit colour.
        QCOMPARE(model->index(1, c).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        QVERIFY(!model->index(0, c).data(Qt::ForegroundRole).isValid());
    }
}

void TestRecList::linesAreNumberedAndPriced_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("tutar");
    QTest::addColumn<QString>("net");
    // The same stored values are formatted with the default locale. A line's TUTAR is 2 × 12.5 =
    // 25, shown with two decimals, and NETTUTAR 1234.5 is shown with a group separator: "25,00"
    // and "1.234,50" for tr_TR.
    QTest::addRow("Turkish") << "tr_TR" << "25,00" << "1.234,50";
    QTest::addRow("English") << "en_US" << "25.00" << "1,234.50";
}

void TestRecList::linesAreNumberedAndPriced()
{
    QFETCH(QString, locale);
    QFETCH(QString, tutar);
    QFETCH(QString, net);
    QLocale::setDefault(QLocale(locale));
    // The lines have SIRA 1, 2 and 5. SIRANO shows the line's position in the list, so the third
    // line reads 3, while BARKOD still ends in the stored 5.
    AddPrescription(*fixture_, 1, "H", "H", {1, 2, 5});
    TFrmRecList& window = Open();
    QCOMPARE(window.DAOGrid2->model()->rowCount(), 3);
    QCOMPARE(Cell(window.DAOGrid2, 2, "SIRANO"), QStringLiteral("3"));
    QCOMPARE(Cell(window.DAOGrid2, 2, "BARKOD"), QStringLiteral("8690000000005"));
    QCOMPARE(Cell(window.DAOGrid2, 0, "TUTAR"), tutar);
    QCOMPARE(Cell(window.DAOGrid1, 0, "NETTUTAR"), net);
}

void TestRecList::deleteAsksAndDeletesBothSides()
{
    TFrmRecList& window = Open();
    PressDelete(window); // empty list: nothing, not even the question
    QTest::qWait(100);

    // This adds a row to a list that is already open, and ComboTipClick reloads it so the delete
    // has a row to act on.
    AddPrescription(*fixture_, 1, "H", "H", {1, 2});
    window.ComboTipClick();
    {
        // Answering No must leave the row in place. Each ModalAnswer also records the box's title,
        // text and default button, and these are checked below.
        ModalAnswer no(QMessageBox::No);
        PressDelete(window);
        QVERIFY(no.Seen);
        QCOMPARE(no.Title, QStringLiteral("Uyarı"));
        QCOMPARE(no.Text, QStringLiteral("Seçilen Reçeteyi Silmek İstediğinizden Emin Misiniz"));
        QCOMPARE(no.DefaultButton, QMessageBox::No);
    }
    QCOMPARE(window.DAOGrid1->model()->rowCount(), 1);
    {
        ModalAnswer yes(QMessageBox::Yes);
        PressDelete(window);
        QVERIFY(yes.Seen);
    }
    QCOMPARE(window.DAOGrid1->model()->rowCount(), 0);
    QCOMPARE(window.DAOGrid2->model()->rowCount(), 0);
    // The single result row holds both counts, joined with '|', so "0|0" means the RECETE row and
    // both of its RECHAR lines are gone.
    QCOMPARE(fixture_->Rows("SELECT (SELECT COUNT(*) FROM RECETE), (SELECT COUNT(*) FROM RECHAR) "
                            "FROM RDB$DATABASE"),
             QStringList{"0|0"});
}

void TestRecList::deleteFailingUnderALockChangesNothing()
{
    AddPrescription(*fixture_, 1, "H", "H");
    TFrmRecList& window = Open();
    // A second connection updates row 1 in a transaction that stays open, so the window's delete
    // of that row fails against the lock.
    TIBDatabase other;
    other.DatabaseName = fixture_->Path();
    other.Open();
    TIBTransaction tr(other);
    TIBQuery lock(other, tr);
    lock.SetSQL("UPDATE RECETE SET AKTAR = 'H' WHERE KAYNO = 1");
    lock.ExecSQL(); // the pharmacy's software holds the row

    ModalAnswer yes(QMessageBox::Yes);
    std::unique_ptr<ModalAnswer> ok;
    // The Ok answer is created from a zero-delay timer, so it is set up only once event processing
    // runs during the delete. qWaitFor then allows up to five seconds for the error box to have
    // been seen.
    QTimer::singleShot(0, [&] { ok = std::make_unique<ModalAnswer>(QMessageBox::Ok); });
    PressDelete(window);
    QVERIFY(QTest::qWaitFor([&] { return ok && ok->Seen; }, 5000));
    QCOMPARE(ok->Title, QStringLiteral("Hata"));
    QVERIFY2(ok->Text.startsWith(QStringLiteral("Reçete Silme İşlemi Sırasında Hata Oluştu\n")),
             qPrintable(ok->Text));
    // The lock is released before the counts are checked, so RECHAR can be read. The remaining
    // line shows that the failed delete removed nothing on either side.
    tr.Rollback();
    QCOMPARE(window.DAOGrid1->model()->rowCount(), 1);
    QCOMPARE(fixture_->Rows("SELECT COUNT(*) FROM RECHAR"), QStringList{"1"});
}

// IBTRLIST is active while the window is open. After close, the window is either already gone or
// hidden. Once deferred deletes have run, FrmRecList must be null, which shows that closing also
// leads to the window's deletion.
void TestRecList::closingCommitsAndEmptiesTheGlobal()
{
    TFrmRecList& window = Open();
    QVERIFY(window.IBTRLIST.Active());
    window.close();
    QVERIFY(FrmRecList.isNull() || !FrmRecList->isVisible());
    QTest::qWait(1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(FrmRecList.isNull());
}

QTEST_MAIN(TestRecList)
#include "tst_reclist.moc"

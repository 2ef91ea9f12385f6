/*
 * Shows the stored prescriptions in an upper grid, filtered by the transfer state picked in
 * ComboTip, and the lines of the current one in a lower grid. QREC, QRECHAR and QDEL all run in
 * the IBTRLIST transaction. RefreshList reopens QREC and selects the first row, and the
 * current-row change then reloads QRECHAR through QRECAfterScroll. The Delete key removes a
 * prescription with its lines and refreshes the list. The window deletes itself when closed, after
 * committing the transaction and clearing FrmRecList.
 */
#include "review/TFrmRecList.h"

#include "common/Cp1254.h"
#include "store/TIBDatabase.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QVBoxLayout>

QPointer<TFrmRecList> FrmRecList;

namespace {

std::vector<GridColumn> RecColumns()
{
    const auto right = Qt::AlignRight;
    const auto centre = Qt::AlignHCenter;
    return {{"SIL", "Sil", 25, centre},
            {"ALISTAR", "Alış Tarihi", 74},
            {"HASTAAD", "Hasta Adı"},
            {"HASTASOYAD", "Hasta Soyadı"},
            {"BAGKURNO", "Bağ-Kur No", 76, right},
            {"YAKKOD", "Yak.Kod", 53, right},
            {"KARNENO", "Karne No", 69},
            {"TCKIMLIKNO", "TC Kimlik No", 100, right},
            {"SAGKURKOD", "Hast.Kodu", -1, right},
            {"DOKDIPNO", "Dr.Dip.No", 75, right},
            {"RECTIP", "Reç.Tip", 48, centre},
            {"ISLEMNO", "İşlem No", 77, right},
            {"RECTUTAR", "Reçete Tutarı", 120, {}, ",0.00"},
            {"HKPTUTAR", "Hkp Tutarı", 120, {}, ",0.00"},
            {"ISKTUTAR", "İskonto Tutarı", 120, {}, ",0.00"},
            {"NETTUTAR", "Net Tutar", 120, {}, ",0.00"},
            {"AKTAR", "Aktar", 37, centre},
            {"KAYTAR", "İşlem Tarihi-Saati", 131}};
}

// SIRANO and TUTAR are filled by the model's CalcField hook below whenever the query has no such
// columns.
std::vector<GridColumn> RecharColumns()
{
    return {{"SIRANO", "Sıra No", 47},        {"BARKOD", "Ürün Barkodu", 100},
            {"STOKADI", "Ürün Adı", 169},     {"MIKTAR", "Miktar", 52},
            {"KADET", "Kullanım", 52},        {"DOZU", "Doz", 52},
            {"FIYAT", "Birim Fiyat", 120, {}, ",0.00"}, {"TUTAR", "Tutar", 120, {}, ",0.00"}};
}

// The splitter bar between the grids carries the caption of the lower one.
class CaptionSplitter : public QSplitter
{
public:
    using QSplitter::QSplitter;

protected:
    // Every handle draws the caption in bold red after its normal painting, 4 pixels from its left
    // edge.
    QSplitterHandle* createHandle() override
    {
        class Handle : public QSplitterHandle
        {
        public:
            using QSplitterHandle::QSplitterHandle;

        protected:
            void paintEvent(QPaintEvent* event) override
            {
                QSplitterHandle::paintEvent(event);
                QPainter painter(this);
                QFont font = painter.font();
                font.setBold(true);
                painter.setFont(font);
                painter.setPen(Qt::red);
                painter.drawText(rect().adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                                 QStringLiteral("REÇETE ÜRÜN DETAYLARI"));
            }
        };
        return new Handle(orientation(), this);
    }
};

} // namespace

TFrmRecList::TFrmRecList(TIBDatabase& database, QWidget* parent)
    : QWidget(parent, Qt::Window),
      IBTRLIST(database),
      QREC(database, IBTRLIST),
      QRECHAR(database, IBTRLIST),
      QDEL(database, IBTRLIST),
      recModel_(RecColumns(), this),
      recharModel_(RecharColumns(), this)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Reçete Listesi"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    resize(761, 480);

    QREC.SetSQL("SELECT * FROM RECETE\r\nWHERE (AKTAR = :AKTAR)\r\nORDER BY KAYNO");
    QRECHAR.SetSQL("SELECT * FROM RECHAR\r\nWHERE (RECID = :RECID)\r\nORDER BY SIRA");

    auto* panel1 = new QWidget(this);
    panel1->setFixedHeight(25);
    auto* label1 = new QLabel(QStringLiteral("BAĞ-KUR REÇETELERİ LİSTESİ"), panel1);
    QFont bold = font();
    bold.setBold(true);
    label1->setFont(bold);
    label1->setStyleSheet(QStringLiteral("color: red"));
    auto* label2 = new QLabel(QStringLiteral("&Aktarım Durumu"), panel1);
    label2->setFont(bold);
    ComboTip = new QComboBox(panel1);
    ComboTip->setFont(bold);
    ComboTip->setFixedWidth(161);
    ComboTip->addItems({QStringLiteral("Aktarılan Reçeteler"), QStringLiteral("Aktarılmayan Reçeteler")});
    label2->setBuddy(ComboTip);
    auto* top = new QHBoxLayout(panel1);
    top->setContentsMargins(4, 0, 4, 0);
    top->addWidget(label1);
    top->addStretch();
    top->addWidget(label2);
    top->addWidget(ComboTip);

    // Both grids are created without a parent and get one when they are added to the splitter.
    DAOGrid1 = new DataGrid(recModel_);
    DAOGrid2 = new DataGrid(recharModel_);
    QFont titles = DAOGrid2->horizontalHeader()->font();
    titles.setBold(false);
    DAOGrid2->horizontalHeader()->setFont(titles);
    QFont boldTitles = DAOGrid1->horizontalHeader()->font();
    boldTitles.setBold(true);
    DAOGrid1->horizontalHeader()->setFont(boldTitles);

    auto* splitter = new CaptionSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("RxSplitter1"));
    splitter->setHandleWidth(23);
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(DAOGrid1);
    splitter->addWidget(DAOGrid2);
    // The lower grid gets what is left of the 480-pixel window: 480 - 25 (top panel) - 23 (handle)
    // - 240 (upper grid) = 192.
    splitter->setSizes({240, 480 - 25 - 23 - 240});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel1);
    layout->addWidget(splitter);

    // Colour is chosen per row, so every cell of a row whose SIL is "E" is drawn red.
    recModel_.GetCellParams = [this](int row, QColor& color) {
        if (AsText(recModel_.Value(row, QStringLiteral("SIL"))) == "E") {
            color = Qt::red;
        }
    };
    // Used only for fields the RECHAR query lacks. TUTAR is MIKTAR times FIYAT, for example 3 ×
    // 12.5 = 37.5, and SIRANO is the row number counted from 1.
    recharModel_.CalcField = [this](int row, const QString& field) -> FbValue {
        if (field == QLatin1String("TUTAR")) {
            return AsNumber(recharModel_.Value(row, QStringLiteral("MIKTAR"))) *
                   AsNumber(recharModel_.Value(row, QStringLiteral("FIYAT")));
        }
        if (field == QLatin1String("SIRANO")) {
            return static_cast<std::int64_t>(row + 1);
        }
        return {};
    };
    DAOGrid1->OnKeyDown = [this](QKeyEvent& event) { DAOGrid1KeyDown(event); };
    connect(DAOGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { QRECAfterScroll(); });
    // activated fires only on a user choice, so setting the index in code below does not refresh;
    // the first refresh comes from showEvent.
    connect(ComboTip, qOverload<int>(&QComboBox::activated), this, [this] { ComboTipClick(); });

    // FormCreate
    ComboTip->setCurrentIndex(1);
    DAOGrid1->setFocus();
    if (const QScreen* screen = this->screen()) {
        move(screen->availableGeometry().center() - rect().center());
    }
}

TFrmRecList::~TFrmRecList()
{
    // closeEvent commits first, so this commit runs only if the transaction is still active; a
    // database error here is swallowed.
    if (IBTRLIST.Active()) {
        try {
            IBTRLIST.Commit();
        } catch (const DatabaseError&) {
            // the connection may be gone; the default action has nothing left to do
        }
    }
}

void TFrmRecList::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Only shows from show() refresh. A spontaneous show from the window system, such as restoring
    // a minimized window, keeps the list as it is.
    if (!event->spontaneous()) {
        RefreshList();
        DAOGrid1->AllowColumnReordering();
        DAOGrid2->AllowColumnReordering();
    }
}

void TFrmRecList::closeEvent(QCloseEvent* event)
{
    if (IBTRLIST.Active()) {
        IBTRLIST.Commit();
    }
    // Clearing the models drops their pointers to the queries before the window, with
    // WA_DeleteOnClose set, is deleted.
    recModel_.Clear();
    recharModel_.Clear();
    FrmRecList = nullptr;
    event->accept();
}

void TFrmRecList::ComboTipClick()
{
    RefreshList();
}

void TFrmRecList::RefreshList()
{
    // The query is closed before its parameter changes and is then reopened: index 0 lists AKTAR =
    // "E" and index 1 lists AKTAR = "H".
    QREC.Close();
    if (ComboTip->currentIndex() == 0) {
        QREC.SetParam("AKTAR", std::string("E"));
    } else if (ComboTip->currentIndex() == 1) {
        QREC.SetParam("AKTAR", std::string("H"));
    }
    QREC.Open();
    recModel_.Reload(QREC);
    // With no rows, the lower grid is not reloaded here.
    if (recModel_.rowCount() > 0) {
        // Moving to the first row follows it with its lines (QRECAfterScroll).
        DAOGrid1->setCurrentIndex(recModel_.index(0, 0));
    }
}

void TFrmRecList::QRECAfterScroll()
{
    QRECHAR.Close();
    const int row = DAOGrid1->CurrentRow();
    // The detail query takes the current prescription's KAYNO as RECID, converted through a number
    // to a 64-bit integer.
    QRECHAR.SetParam("RECID", static_cast<std::int64_t>(
                                  AsNumber(recModel_.Value(row, QStringLiteral("KAYNO")))));
    QRECHAR.Open();
    recharModel_.Reload(QRECHAR);
}

void TFrmRecList::DAOGrid1KeyDown(QKeyEvent& event)
{
    // Runs before the grid itself drops the Delete key; with no current row nothing happens.
    if (event.key() == Qt::Key_Delete && DAOGrid1->CurrentRow() >= 0) {
        const int row = DAOGrid1->CurrentRow();
        DeletePrescription(static_cast<std::int64_t>(
            AsNumber(recModel_.Value(row, QStringLiteral("KAYNO")))));
    }
}

bool TFrmRecList::ExecuteDelete(const char* sql, std::int64_t key, const char* failure)
{
    try {
        QDEL.Close();
        QDEL.SetSQL(sql);
        // The parameter name comes from the statement: text containing ":KAYNO" binds KAYNO, and
        // anything else binds RECID.
        QDEL.SetParam(std::string_view(sql).find(":KAYNO") != std::string_view::npos ? "KAYNO" : "RECID",
                      key);
        QDEL.ExecSQL();
        return true;
    } catch (const DatabaseError& error) {
        // Rolls back everything since the last CommitRetaining while keeping the transaction open.
        // It then reports the failure with the server text converted by FromCp1254.
        IBTRLIST.RollbackRetaining();
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Hata"),
                        QString::fromUtf8(failure) + QStringLiteral("\n") + FromCp1254(error.what()),
                        QMessageBox::Ok, this);
        box.exec();
        return false;
    }
}

void TFrmRecList::DeletePrescription(std::int64_t key)
{
    QMessageBox question(QMessageBox::NoIcon, QStringLiteral("Uyarı"),
                         QStringLiteral("Seçilen Reçeteyi Silmek İstediğinizden Emin Misiniz"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes) {
        return;
    }
    if (IBTRLIST.Active()) {
        // Committing first means a failed delete rolls back only the work of this deletion.
        IBTRLIST.CommitRetaining();
    }
    if (!ExecuteDelete("DELETE FROM RECETE WHERE (KAYNO = :KAYNO)", key,
                       "Reçete Silme İşlemi Sırasında Hata Oluştu")) {
        return;
    }
    // The lines are deleted after the header row. If this step fails, the rollback undoes the
    // header delete as well, since both ran after the same commit.
    if (!ExecuteDelete("DELETE FROM RECHAR WHERE (RECID = :RECID)", key,
                       "Reçete Detayı Silme İşlemi Sırasında Hata Oluştu")) {
        return;
    }
    IBTRLIST.CommitRetaining();
    RefreshList();
    // When the list comes back empty no row change fires, so the lower grid is reloaded here with
    // no current row.
    if (DAOGrid1->CurrentRow() < 0) {
        QRECAfterScroll();
    }
}

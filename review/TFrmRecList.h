#pragma once

#include "review/DataGrid.h"
#include "store/TIBQuery.h"
#include "store/TIBTransaction.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class TIBDatabase;

// "Reçete Listesi": the stored prescriptions, transferred or not, with the lines of the
// selected one, and their deletion; over the main connection in a transaction of its own.
class TFrmRecList : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmRecList(TIBDatabase& database, QWidget* parent = nullptr);
    ~TFrmRecList() override;

    void RefreshList();
    void ComboTipClick();
    void QRECAfterScroll();
    void DeletePrescription(std::int64_t key);

    QComboBox* ComboTip;
    DataGrid* DAOGrid1;
    DataGrid* DAOGrid2;
    TIBTransaction IBTRLIST;
    TIBQuery QREC;
    TIBQuery QRECHAR;
    TIBQuery QDEL;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void DAOGrid1KeyDown(QKeyEvent& event);
    bool ExecuteDelete(const char* sql, std::int64_t key, const char* failure);

    DataGridModel recModel_;
    DataGridModel recharModel_;
};

// The one list window, empty while it does not exist.
extern QPointer<TFrmRecList> FrmRecList;

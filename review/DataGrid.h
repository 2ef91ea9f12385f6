#pragma once

#include "review/DataGridModel.h"

#include <QTableView>
#include <functional>

// The read-only data grid: whole-row selection, a row indicator, column and row lines,
// resizable columns that can be reordered by their titles once the window is shown, bold cells,
// a trailing ellipsis with the full text as tooltip. The corner button and Ctrl+O open the
// column editor ("Kolon Editörü").
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DataGrid(DataGridModel& model, QWidget* parent = nullptr);

    DataGridModel& Model() { return model_; }
    // The current row, -1 when there is none.
    int CurrentRow() const;
    void ApplyColumns();
    void EditColumns();
    void AllowColumnReordering() ;

    std::function<void(QKeyEvent& event)> OnKeyDown;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    DataGridModel& model_;
};

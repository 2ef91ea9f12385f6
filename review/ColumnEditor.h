#pragma once

#include "review/GridColumn.h"

#include <QDialog>
#include <vector>

class QTableWidget;

// "Kolon Editörü": a column's title, alignment and visibility.
class ColumnEditor : public QDialog
{
    Q_OBJECT

public:
    ColumnEditor(std::vector<GridColumn> columns, QWidget* parent = nullptr);
    std::vector<GridColumn> Result() const;

private:
    std::vector<GridColumn> columns_;
    QTableWidget* table_;
};

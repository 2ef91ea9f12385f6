#pragma once

#include "review/GridColumn.h"
#include "store/FbValue.h"

#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <string>
#include <vector>

class TIBQuery;

// The rows of an open query for a grid, fetched as the view needs them (fetchMore), never all
// at once. Texts are Windows-1254 and shown as such; numbers and dates in the user's locale.
class DataGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    DataGridModel(std::vector<GridColumn> columns, QObject* parent = nullptr);

    // Takes the rows of query, which has just been opened (or closed: no rows).
    void Reload(TIBQuery& query);
    void Clear();

    // The value of a field in a row; calculated fields come from CalcField.
    FbValue Value(int row, const QString& field) const;

    std::vector<GridColumn>& Columns() { return columns_; }
    // The row the row indicator marks.
    void SetCurrentRow(int row);
    void ColumnsChanged();

    // Fills calculated fields: (row number from 0, field name, the row's values by name).
    std::function<FbValue(int row, const QString& field)> CalcField;
    // Per-cell drawing parameters: may set the text colour of a cell.
    std::function<void(int row, QColor& color)> GetCellParams;

    static constexpr int FetchBatch = 256;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    QString DisplayText(int row, const GridColumn& column) const;

private:
    int FieldIndex(const QString& field) const;

    std::vector<GridColumn> columns_;
    std::vector<std::string> fields_;
    std::vector<std::vector<FbValue>> rows_;
    TIBQuery* query_ = nullptr;
    int currentRow_ = -1;
};

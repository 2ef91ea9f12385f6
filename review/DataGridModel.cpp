/*
 * Holds the rows of an open TIBQuery for a table view and reads them in batches of FetchBatch as
 * the view asks through canFetchMore and fetchMore. Reload resets the model to a new query and
 * fetches the first batch at once. Each cell comes from Value, which looks the column's field up
 * among the query's column names and otherwise asks the CalcField hook. DisplayText turns the
 * value into text, data adds alignment and the GetCellParams colour, and headerData gives the
 * column titles and the marker of the row set by SetCurrentRow.
 */
#include "review/DataGridModel.h"

#include "common/Cp1254.h"
#include "store/TIBQuery.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>
#include <utility>

namespace {

// Days count from 1899-12-30, with the fraction as the time of day. Flooring keeps the time
// positive: -0.25 gives the day before the base date at 18:00, and 2.25 gives two days after it at
// 06:00.
QString FormatDateTime(double days)
{
    const double whole = std::floor(days);
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
    const QLocale locale;
    const auto msecs = static_cast<int>(std::llround((days - whole) * 86400000.0));
    if (msecs == 0) {
        return locale.toString(date, QLocale::ShortFormat);
    }
    return locale.toString(QDateTime(date, QTime(0, 0).addMSecs(msecs)), QLocale::ShortFormat);
}

} // namespace

DataGridModel::DataGridModel(std::vector<GridColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns))
{
}

void DataGridModel::Reload(TIBQuery& query)
{
    beginResetModel();
    rows_.clear();
    currentRow_ = -1;
    // An inactive query is not kept, so canFetchMore stays false and the model has no fields.
    query_ = query.Active() ? &query : nullptr;
    fields_ = query_ ? query.ColumnNames() : std::vector<std::string>{};
    endResetModel();
    // Fetches the first batch, up to FetchBatch rows, right after the reset.
    if (canFetchMore({})) {
        fetchMore({});
    }
}

void DataGridModel::Clear()
{
    beginResetModel();
    rows_.clear();
    query_ = nullptr;
    endResetModel();
}

bool DataGridModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && query_ && query_->Active() && !query_->Eof();
}

void DataGridModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent)) {
        return;
    }
    std::vector<std::vector<FbValue>> batch;
    // Each row is read field by field in the order of fields_, and then the cursor moves on.
    // canFetchMore has already checked Eof, so at least one row is read and the insert range below
    // is never empty.
    for (int i = 0; i < FetchBatch && !query_->Eof(); ++i) {
        std::vector<FbValue> row;
        row.reserve(fields_.size());
        for (std::size_t f = 0; f < fields_.size(); ++f) {
            row.push_back(query_->Field(f));
        }
        batch.push_back(std::move(row));
        query_->Next();
    }
    const int first = static_cast<int>(rows_.size());
    beginInsertRows({}, first, first + static_cast<int>(batch.size()) - 1);
    for (auto& row : batch) {
        rows_.push_back(std::move(row));
    }
    endInsertRows();
}

int DataGridModel::FieldIndex(const QString& field) const
{
    // An exact, case-sensitive match on the query's column names; -1 sends the field to CalcField.
    const std::string name = field.toStdString();
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

FbValue DataGridModel::Value(int row, const QString& field) const
{
    // Rows not yet fetched, or out of range, give a default FbValue.
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return {};
    }
    const int index = FieldIndex(field);
    if (index >= 0) {
        return rows_[static_cast<std::size_t>(row)][static_cast<std::size_t>(index)];
    }
    return CalcField ? CalcField(row, field) : FbValue();
}

QString DataGridModel::DisplayText(int row, const GridColumn& column) const
{
    const FbValue value = Value(row, column.Field);
    const QLocale locale;
    if (const auto* text = std::get_if<std::string>(&value)) {
        return FromCp1254(*text);
    }
    if (const auto* date = std::get_if<FbDateTime>(&value)) {
        return FormatDateTime(date->Days);
    }
    if (IsNull(value)) {
        return {};
    }
    const double number = AsNumber(value);
    // ",0.00" uses the locale's group separator and two decimals, for example 1234.5 as "1,234.50"
    // in an English locale.
    if (column.DisplayFormat == QLatin1String(",0.00")) {
        return locale.toString(number, 'f', 2);
    }
    if (std::holds_alternative<std::int64_t>(value)) {
        return QString::number(std::get<std::int64_t>(value));
    }
    // Other numbers are shown without grouping: integers as plain digits, doubles with up to 15
    // significant digits.
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(number, 'g', 15);
}

int DataGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int DataGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

QVariant DataGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) {
        return {};
    }
    const GridColumn& column = columns_.at(static_cast<std::size_t>(index.column()));
    switch (role) {
    case Qt::DisplayRole:
        return DisplayText(index.row(), column);
    case Qt::TextAlignmentRole: {
        // An alignment set on the column wins. Without one, integers and doubles go right and
        // everything else, null included, goes left.
        if (column.Align) {
            return QVariant::fromValue(column.Align | Qt::AlignVCenter);
        }
        const FbValue value = Value(index.row(), column.Field);
        const bool number = std::holds_alternative<std::int64_t>(value) ||
                            std::holds_alternative<double>(value);
        return QVariant::fromValue((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    case Qt::ForegroundRole: {
        QColor color;
        if (GetCellParams) {
            GetCellParams(index.row(), color);
        }
        return color.isValid() ? QVariant(color) : QVariant();
    }
    default:
        return {};
    }
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return columns_.at(static_cast<std::size_t>(section)).Title;
    }
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(Qt::AlignCenter);
    }
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) {
        // Only the current row shows the marker in the narrow row header; other rows stay blank.
        return section == currentRow_ ? QStringLiteral("\u25B6") : QString();
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

void DataGridModel::ColumnsChanged()
{
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    // With no rows there is no valid index for the range, so only the titles are refreshed.
    if (rowCount() > 0) {
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
}

void DataGridModel::SetCurrentRow(int row)
{
    // Both the old and the new row header cells are signalled so the marker moves; rows outside
    // the fetched range are skipped.
    const int previous = std::exchange(currentRow_, row);
    if (previous >= 0 && previous < rowCount()) {
        emit headerDataChanged(Qt::Vertical, previous, previous);
    }
    if (row >= 0 && row < rowCount()) {
        emit headerDataChanged(Qt::Vertical, row, row);
    }
}

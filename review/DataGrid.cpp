/*
 * Presents a DataGridModel as a read-only table that selects whole rows, and keeps view and model
 * in step. Column widths and hiding are reapplied from the model's column list after every model
 * reset and after the column editor is accepted. Each current-row change is reported to the model
 * so the row marker moves. Key presses go first to the OnKeyDown hook, and tooltips appear only
 * for cells whose text does not fit.
 */
#include "review/DataGrid.h"

#include "review/ColumnEditor.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QToolTip>

DataGrid::DataGrid(DataGridModel& model, QWidget* parent) : QTableView(parent), model_(model)
{
    setModel(&model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setShowGrid(true);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setSortingEnabled(false);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8, QFont::Bold));
    horizontalHeader()->setTextElideMode(Qt::ElideRight);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    // Rows are the font height plus 4 pixels, for example 13 + 4 = 17.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(14);

    // The corner button opens the column editor instead of selecting everything.
    setCornerButtonEnabled(true);
    if (auto* corner = findChild<QAbstractButton*>()) {
        // findChild takes the first button child found; disconnecting it drops its existing
        // connections so a click runs only EditColumns.
        corner->disconnect();
        connect(corner, &QAbstractButton::clicked, this, &DataGrid::EditColumns);
    }
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    shortcut->setContext(Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, &DataGrid::EditColumns);

    // Reload and Clear reset the model, so widths and hidden columns are applied again afterwards.
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] { ApplyColumns(); });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { model_.SetCurrentRow(current.row()); });
    ApplyColumns();
}

int DataGrid::CurrentRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : -1;
}

void DataGrid::ApplyColumns()
{
    const auto& columns = model_.Columns();
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        const GridColumn& column = columns[static_cast<std::size_t>(i)];
        // A width of 0 or less, such as -1, keeps the width the header already gives the section.
        if (column.Width > 0) {
            setColumnWidth(i, column.Width);
        }
        setColumnHidden(i, !column.Visible);
    }
}

void DataGrid::AllowColumnReordering()
{
    horizontalHeader()->setSectionsMovable(true);
}

void DataGrid::EditColumns()
{
    ColumnEditor editor(model_.Columns(), this);
    if (editor.exec() == QDialog::Accepted) {
        // Only title, alignment and visibility can change: ColumnsChanged repaints titles and
        // cells, and ApplyColumns reapplies hiding.
        model_.Columns() = editor.Result();
        model_.ColumnsChanged();
        ApplyColumns();
    }
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    // The hook sees every key, Insert and Delete included, before the view does.
    if (OnKeyDown) {
        OnKeyDown(*event);
    }
    if (event->key() == Qt::Key_Insert || event->key() == Qt::Key_Delete) {
        return; // the grid itself neither inserts nor deletes
    }
    QTableView::keyPressEvent(event);
}

bool DataGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        if (index.isValid()) {
            const QString text = index.data(Qt::DisplayRole).toString();
            // A cell gets a tooltip only when its text plus 8 pixels of margin is wider than the
            // cell. For example, 130 pixels of text in a 120-pixel column needs 138 and shows it.
            const int needed = QFontMetrics(font()).horizontalAdvance(text) + 8;
            if (needed > visualRect(index).width()) {
                QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
                return true;
            }
        }
        // Returning true after hiding any tooltip keeps the view's own tooltip from appearing for
        // cells that fit.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QTableView::viewportEvent(event);
}

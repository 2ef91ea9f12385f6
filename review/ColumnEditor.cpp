/*
 * Edits a copy of the grid's column list in a four-column table, one row per GridColumn in the
 * same order: the field name is read-only, the title is an editable cell, the alignment is a combo
 * box and visibility is a checkbox. Nothing is written back while the dialog is open. After exec()
 * returns Accepted, the caller reads Result(), which rebuilds the list from the table cells.
 */
#include "review/ColumnEditor.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Parallel to AlignmentNames: a combo index picks the same entry here. Entry 0, the empty
// alignment, leaves the choice to the model's per-value default.
const Qt::Alignment Alignments[] = {{}, Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
const char* const AlignmentNames[] = {"Varsayılan", "Sol", "Orta", "Sağ"};

// Maps an alignment to its combo index by its horizontal bits only, so AlignRight | AlignVCenter
// gives 3. Any other horizontal value, such as AlignJustify, falls back to 0.
int AlignmentIndex(Qt::Alignment align)
{
    for (int i = 0; i < 4; ++i) {
        if ((align & Qt::AlignHorizontal_Mask) == Alignments[i]) {
            return i;
        }
    }
    return 0;
}

} // namespace

ColumnEditor::ColumnEditor(std::vector<GridColumn> columns, QWidget* parent)
    : QDialog(parent), columns_(std::move(columns)), table_(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("Kolon Editörü"));
    table_->setColumnCount(4);
    table_->setHorizontalHeaderLabels({QStringLiteral("Alan"), QStringLiteral("Başlık"),
                                       QStringLiteral("Hizalama"), QStringLiteral("Görünür")});
    table_->setRowCount(static_cast<int>(columns_.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const GridColumn& column = columns_[static_cast<std::size_t>(row)];
        auto* field = new QTableWidgetItem(column.Field);
        // Enabled only, so the field name can be neither edited nor selected.
        field->setFlags(Qt::ItemIsEnabled);
        table_->setItem(row, 0, field);
        table_->setItem(row, 1, new QTableWidgetItem(column.Title));
        auto* align = new QComboBox(table_);
        for (const char* name : AlignmentNames) {
            align->addItem(QString::fromUtf8(name));
        }
        align->setCurrentIndex(AlignmentIndex(column.Align));
        table_->setCellWidget(row, 2, align);
        auto* visible = new QTableWidgetItem;
        visible->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        visible->setCheckState(column.Visible ? Qt::Checked : Qt::Unchecked);
        table_->setItem(row, 3, visible);
    }
    table_->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(buttons);
    resize(420, 360);
}

std::vector<GridColumn> ColumnEditor::Result() const
{
    // Starting from the stored copy keeps Field, Width and DisplayFormat, which the table does not
    // edit; table rows match columns by index.
    std::vector<GridColumn> result = columns_;
    for (int row = 0; row < table_->rowCount(); ++row) {
        GridColumn& column = result[static_cast<std::size_t>(row)];
        column.Title = table_->item(row, 1)->text();
        const auto* align = static_cast<QComboBox*>(table_->cellWidget(row, 2));
        column.Align = Alignments[align->currentIndex()];
        column.Visible = table_->item(row, 3)->checkState() == Qt::Checked;
    }
    return result;
}

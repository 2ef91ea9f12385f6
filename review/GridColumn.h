#pragma once

#include <QString>
#include <Qt>
#include <utility>

// One column of a data grid: the field it shows and how.
struct GridColumn
{
    GridColumn() = default;
    GridColumn(QString field, QString title, int width = -1, Qt::Alignment align = {},
               QString displayFormat = {})
        : Field(std::move(field)), Title(std::move(title)), Width(width), Align(align),
          DisplayFormat(std::move(displayFormat))
    {
    }

    QString Field;
    QString Title;
    int Width = -1;              // pixels; -1: the field's default width
    Qt::Alignment Align = {};    // empty: the field's default (numbers right, the rest left)
    QString DisplayFormat;       // ",0.00": thousands grouping and two decimals
    bool Visible = true;
};

#pragma once

#include <QString>
#include <Qt>

// One column of a data grid: the field it shows and how.
struct GridColumn
{
    QString Field;
    QString Title;
    int Width = -1;              // pixels; -1: the field's default width
    Qt::Alignment Align = {};    // empty: the field's default (numbers right, the rest left)
    QString DisplayFormat;       // ",0.00": thousands grouping and two decimals
    bool Visible = true;
};

#pragma once

#include "csa/data/field_def.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace csa {

// One column of a record-set grid or list.
struct GridColumn {
    QString fieldName;
    QString title; // empty: the field's display label
    int width = 0; // in classic pixels; 0: the field's display width in characters, else the grid default
    QStringList pickList; // texts offered by a drop-down editor; empty: a text editor

    bool operator==(const GridColumn&) const = default;
};

// The visible fields of a layout, in order, as columns with their labels.
QList<GridColumn> visibleColumns(const FieldDefs& fields);

} // namespace csa

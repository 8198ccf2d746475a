#pragma once

#include <QList>
#include <QString>

namespace csa {

enum class FieldType : quint8 { String = 1, DateTime = 2, Float = 3, Integer = 4, Blob = 5 };

// One column of a record set. `size` is the number of characters of a String field (0 for the rest).
struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 20;
    QString label;         // display label; empty means the name
    bool visible = true;   // shown by default grids
    QString displayFormat; // e.g. "##0.00%" for a Float
    bool readOnly = false;
    int displayWidth = 0; // width of a list column in characters; 0 lets the list choose

    QString displayLabel() const { return label.isEmpty() ? name : label; }
    FieldDef withDisplayWidth(int characters) const;
    FieldDef asReadOnly() const;
    bool operator==(const FieldDef&) const = default;
};

using FieldDefs = QList<FieldDef>;

// Short builders for layout tables.
FieldDef stringField(QString name, int size, QString label = {}, bool visible = true);
FieldDef dateTimeField(QString name, QString label = {}, bool visible = true);
FieldDef floatField(QString name, QString label = {}, bool visible = true, QString displayFormat = {});
FieldDef integerField(QString name, QString label = {}, bool visible = true);
FieldDef blobField(QString name, QString label = {}, bool visible = true);

} // namespace csa

#pragma once

#include "csa/data/packet.h"

#include <QHash>
#include <memory>

namespace csa::methods {

// One row of a change packet, its values reached by field name.
class ChangedRow {
public:
    struct Columns {
        FieldDefs fields;
        QHash<QString, int> index;
    };

    ChangedRow(std::shared_ptr<const Columns> columns, RowChange change);

    RowChange::Kind kind() const { return m_change.kind; }
    bool has(const QString& field) const { return m_columns->index.contains(field); }
    FieldType type(const QString& field) const;

    // The value as it was read (nothing for an insert).
    QVariant before(const QString& field) const;
    // The value after the change: the new value of a changed field, else the value as read.
    QVariant after(const QString& field) const;
    // Whether the change carries a new value for the field that differs from the value as read.
    bool changes(const QString& field) const;
    // The fields the change carries new values for, in packet order.
    QStringList carriedFields() const;

private:
    int newValueIndex(const QString& field) const;

    std::shared_ptr<const Columns> m_columns;
    RowChange m_change;
};

// Decodes a change packet of the record set `layoutName`: every field of the packet must be a field of
// `layout` (names compared without regard to case, then known by the layout's spelling) with the same
// type. A malformed packet, a foreign field or one of another type throws csa::Error ("bad_argument").
QList<ChangedRow> readChangePacket(const QByteArray& bytes, const FieldDefs& layout,
                                   const QString& layoutName);

} // namespace csa::methods

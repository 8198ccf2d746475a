#pragma once

#include "csa/data/packet.h"

#include <QCborValue>
#include <QVariantMap>

namespace methodstest {

class Table;

// Change packets as a client record set makes them, by field name.
class ChangeBuilder {
public:
    explicit ChangeBuilder(csa::FieldDefs fields);

    // The row as read (every field's value, in field order), with new values for some fields.
    ChangeBuilder& modify(const QVariantList& original, const QVariantMap& newValues);
    ChangeBuilder& remove(const QVariantList& original);
    // A new row: the given values, every other field empty.
    ChangeBuilder& insert(const QVariantMap& values);

    csa::ChangePacket packet() const;
    QCborValue argument() const { return QCborValue(packet().bytes()); }

private:
    int indexOf(const QString& field) const;

    csa::FieldDefs m_fields;
    QList<csa::RowChange> m_changes;
};

// The one change of a listed row.
QCborValue modifyArgument(const Table& table, qsizetype row, const QVariantMap& newValues);
QCborValue removeArgument(const Table& table, qsizetype row);

} // namespace methodstest

/*
 * Builds the change packets that tests send to the server, letting them name fields where a packet
 * uses positions. Each call to modify, remove or insert appends one change and returns the
 * builder, so calls can be chained, and packet() encodes them in that order. The two free
 * functions cover the usual case of one change to one listed row.
 */
#include "change_packets.h"

#include "method_fixture.h"

#include <stdexcept>

namespace methodstest {

ChangeBuilder::ChangeBuilder(csa::FieldDefs fields)
    : m_fields(std::move(fields)) {}

// Throws on an unknown name, so a misspelt field stops the test.
int ChangeBuilder::indexOf(const QString& field) const {
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].name == field)
            return i;
    }
    throw std::runtime_error(QString(QStringLiteral("no field ") + field).toStdString());
}

ChangeBuilder& ChangeBuilder::modify(const QVariantList& original, const QVariantMap& newValues) {
    csa::RowChange change;
    change.kind = csa::RowChange::Kind::Modify;
    change.original = original;
    // newValues runs in name order; keying by index puts the changes in field order. With fields
    // NM, CD the names arrive as CD, NM (1, 0) and leave as 0, 1.
    QMap<int, QVariant> byIndex;
    for (auto it = newValues.cbegin(); it != newValues.cend(); ++it)
        byIndex.insert(indexOf(it.key()), it.value());
    for (auto it = byIndex.cbegin(); it != byIndex.cend(); ++it) {
        change.changed.append(it.key());
        change.current.append(it.value());
    }
    m_changes.append(change);
    return *this;
}

ChangeBuilder& ChangeBuilder::remove(const QVariantList& original) {
    csa::RowChange change;
    change.kind = csa::RowChange::Kind::Delete;
    change.original = original;
    m_changes.append(change);
    return *this;
}

ChangeBuilder& ChangeBuilder::insert(const QVariantMap& values) {
    csa::RowChange change;
    change.kind = csa::RowChange::Kind::Insert;
    // Called only for its exception: value() below would silently ignore a name that is not a
    // field.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        indexOf(it.key());
    for (int i = 0; i < m_fields.size(); ++i) {
        change.changed.append(i);
        change.current.append(values.value(m_fields[i].name));
    }
    m_changes.append(change);
    return *this;
}

csa::ChangePacket ChangeBuilder::packet() const {
    return csa::ChangePacket::make(m_fields, m_changes);
}

QCborValue modifyArgument(const Table& table, qsizetype row, const QVariantMap& newValues) {
    return ChangeBuilder(table.fields()).modify(table.rows().at(row), newValues).argument();
}

QCborValue removeArgument(const Table& table, qsizetype row) {
    return ChangeBuilder(table.fields()).remove(table.rows().at(row)).argument();
}

} // namespace methodstest

/*
 * Turns the bytes of a change packet into rows whose values are reached by field name.
 * readChangePacket decodes the packet, checks its fields against the layout and builds one column
 * table, which all the rows share and keep alive. Each ChangedRow uses that table to turn a name
 * into a column number, then finds the value among the original or the new ones.
 */
#include "changed_rows.h"

#include "csa/data/errors.h"
#include "csa/net/call.h"
#include "stored_values.h"

#include <algorithm>

namespace csa::methods {

namespace {

Error badPacket(const QString& message) {
    return Error(message, QString::fromLatin1(kBadArgument));
}

QString typeName(FieldType type) {
    switch (type) {
    case FieldType::String:
        return QStringLiteral("texto");
    case FieldType::DateTime:
        return QStringLiteral("data e hora");
    case FieldType::Float:
        return QStringLiteral("número com decimais");
    case FieldType::Integer:
        return QStringLiteral("número inteiro");
    case FieldType::Blob:
        return QStringLiteral("dado binário");
    }
    return {};
}

} // namespace

ChangedRow::ChangedRow(std::shared_ptr<const Columns> columns, RowChange change)
    : m_columns(std::move(columns))
    , m_change(std::move(change)) {}

// The packet must carry the field (see has()): an unknown name would look up column 0.
FieldType ChangedRow::type(const QString& field) const {
    return m_columns->fields[m_columns->index.value(field)].type;
}

// New values are stored only for the changed columns, so a value's position is that of its column
// in `changed`. With `changed` holding 0 and 3, column 3 has its value at index 1; an unchanged or
// unknown column gives -1.
int ChangedRow::newValueIndex(const QString& field) const {
    const auto column = m_columns->index.constFind(field);
    if (column == m_columns->index.cend())
        return -1;
    return int(m_change.changed.indexOf(*column));
}

// The size check covers rows without original values, such as inserts.
QVariant ChangedRow::before(const QString& field) const {
    const auto column = m_columns->index.constFind(field);
    if (column == m_columns->index.cend() || *column >= m_change.original.size())
        return {};
    return m_change.original.at(*column);
}

QVariant ChangedRow::after(const QString& field) const {
    const int index = newValueIndex(field);
    return index >= 0 ? m_change.current.at(index) : before(field);
}

// A carried value equal to the one read is no change, except in an insert, where every carried
// field counts.
bool ChangedRow::changes(const QString& field) const {
    const int index = newValueIndex(field);
    if (index < 0)
        return false;
    return m_change.kind == RowChange::Kind::Insert ||
           !sameStoredValue(type(field), before(field), m_change.current.at(index));
}

QStringList ChangedRow::carriedFields() const {
    QStringList names;
    for (int column : m_change.changed)
        names.append(m_columns->fields[column].name);
    return names;
}

QList<ChangedRow> readChangePacket(const QByteArray& bytes, const FieldDefs& layout,
                                   const QString& layoutName) {
    const ChangePacket packet(bytes);
    auto columns = std::make_shared<ChangedRow::Columns>();
    QList<RowChange> changes;
    // Decoding errors are thrown again with the layout's name and the bad-argument code.
    try {
        columns->fields = packet.fields();
        changes = packet.changes();
    } catch (const Error& error) {
        throw badPacket(
            QStringLiteral("Pacote de alterações de %1 inválido: %2").arg(layoutName, error.message()));
    }
    // Names compare without regard to case (the packet refuses a name twice in any case) and are then
    // known by the layout's spelling.
    for (int i = 0; i < columns->fields.size(); ++i) {
        FieldDef& field = columns->fields[i];
        const auto known = std::find_if(layout.cbegin(), layout.cend(), [&field](const FieldDef& def) {
            return def.name.compare(field.name, Qt::CaseInsensitive) == 0;
        });
        if (known == layout.cend())
            throw badPacket(QStringLiteral("O pacote de alterações traz o campo %1, que não é de %2.")
                                .arg(field.name, layoutName));
        if (known->type != field.type)
            throw badPacket(
                QStringLiteral("O pacote de alterações traz o campo %1 como %2, mas em %3 ele é %4.")
                    .arg(field.name, typeName(field.type), layoutName, typeName(known->type)));
        // The index is case-sensitive, so callers must ask for fields by the layout's spelling.
        field.name = known->name;
        columns->index.insert(field.name, i);
    }
    QList<ChangedRow> rows;
    rows.reserve(changes.size());
    for (RowChange& change : changes)
        rows.append(ChangedRow(columns, std::move(change)));
    return rows;
}

} // namespace csa::methods

/*
 * Turns the fields of a packet row into keys, column lists and bound values for the SQL that the
 * writer builds. The layout of cdsServPres gives each field its type, and that type decides how
 * boundServPresValue binds it. columnList, assignmentList and boundValues all keep the order of
 * the given list, so one list must serve both the SQL text and its values.
 */
#include "servpres_values.h"

#include "csa/contracts/layouts.h"
#include "csa/serverdb/sql_values.h"
#include "packet_rows.h"
#include "stored_values.h"

namespace csa::methods {

namespace {

// The member pointer selects the side of the row, before or after. Only the date part of
// DTSERVPREST enters the key.
CsaKey keyOf(const ChangedRow& row, QVariant (ChangedRow::*value)(const QString&) const) {
    return CsaKey{(row.*value)(QStringLiteral("CDEMPRESA")).toString(),
                  (row.*value)(QStringLiteral("CDFUNC")).toString(),
                  (row.*value)(QStringLiteral("CDCLIENTE")).toString(),
                  storedDateTime((row.*value)(QStringLiteral("DTSERVPREST"))).date(),
                  (row.*value)(QStringLiteral("NRSERVPREST")).toString()};
}

} // namespace

FieldType servPresType(const QString& field) {
    const FieldDefs& fields = layouts::cdsServPres();
    // The index is used unchecked, so the field must be in the layout.
    return fields[fieldIndex(fields, field.toLatin1().constData())].type;
}

QVariant boundServPresValue(const QString& field, const QVariant& value) {
    switch (servPresType(field)) {
    case FieldType::DateTime:
        return serverdb::timestampValue(storedDateTime(value));
    case FieldType::Float:
    case FieldType::Integer:
        // A null number stays a null of type double; a 0 is bound as 0.
        return value.isNull() ? QVariant(QMetaType::fromType<double>()) : QVariant(value.toDouble());
    case FieldType::String:
    case FieldType::Blob:
        break;
    }
    return serverdb::optionalText(value.toString());
}

QString columnList(const QStringList& fields) {
    return fields.join(QStringLiteral(", "));
}

QString assignmentList(const QStringList& fields) {
    QStringList assignments;
    for (const QString& field : fields)
        assignments.append(field + QStringLiteral(" = ?"));
    return assignments.join(QStringLiteral(", "));
}

QVariantList boundValues(const CsaValues& values, const QStringList& fields) {
    QVariantList bound;
    for (const QString& field : fields)
        bound.append(boundServPresValue(field, values.value(field)));
    return bound;
}

CsaKey keyBefore(const ChangedRow& row) {
    return keyOf(row, &ChangedRow::before);
}

CsaKey keyAfter(const ChangedRow& row) {
    return keyOf(row, &ChangedRow::after);
}

} // namespace csa::methods

/*
 * Compares a stored column with a packet's value by meaning rather than by representation, since
 * the same date-time may arrive as text from one backend and as a date-time from another.
 */
#include "stored_values.h"

#include "csa/serverdb/sql_values.h"
#include "native_rows.h"

namespace csa::methods {

namespace {

bool isText(const QVariant& value) {
    return value.metaType() == QMetaType::fromType<QString>();
}

} // namespace

QDateTime storedDateTime(const QVariant& value) {
    if (value.isNull())
        return {};
    // Text that does not parse here falls through to the general conversion below, as do values
    // that are not text.
    if (isText(value)) {
        if (const std::optional<QDateTime> parsed = parseTimestampText(value.toString().toUtf8()))
            return *parsed;
    }
    return serverdb::timestampFromValue(value);
}

bool sameStoredValue(FieldType type, const QVariant& stored, const QVariant& value) {
    switch (type) {
    case FieldType::DateTime:
        return storedDateTime(stored) == storedDateTime(value);
    case FieldType::Float:
    case FieldType::Integer:
        return stored.isNull() == value.isNull() && stored.toDouble() == value.toDouble();
    case FieldType::Blob:
        return stored.toByteArray() == value.toByteArray();
    case FieldType::String:
        break;
    }
    return stored.toString() == value.toString();
}

} // namespace csa::methods

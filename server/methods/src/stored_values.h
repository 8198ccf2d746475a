#pragma once

#include "csa/data/field_def.h"

#include <QDateTime>
#include <QVariant>
#include <optional>

namespace csa::methods {

// A date-time column as QtSql returns it from either backend (SQLite: ISO-8601 text; PostgreSQL: a
// date-time), or a date-time of a packet, as a wall-clock value; null for NULL.
QDateTime storedDateTime(const QVariant& value);

// A text column; NULL reads as the empty text.
inline QString storedText(const QVariant& value) {
    return value.toString();
}

// Whether a stored column holds a value of a field of that type, as a packet carries it. Null and empty
// text are the same (empty text is stored as NULL).
bool sameStoredValue(FieldType type, const QVariant& stored, const QVariant& value);

} // namespace csa::methods

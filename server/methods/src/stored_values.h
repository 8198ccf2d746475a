#pragma once

#include "csa/data/field_def.h"

#include <QDateTime>
#include <QVariant>
#include <optional>

namespace csa::methods {

// A date-time column as either backend returns it (SQLite: ISO-8601 text; PostgreSQL: a date-time), as a
// wall-clock value; null for NULL. SQLite's stored form is read without the general date parser, since the
// service list reads millions of them.
QDateTime storedDateTime(const QVariant& value);

// A text column; NULL reads as the empty text.
inline QString storedText(const QVariant& value) {
    return value.toString();
}

// Whether a stored column holds a value of a field of that type, as a packet carries it. Null and empty
// text are the same (empty text is stored as NULL).
bool sameStoredValue(FieldType type, const QVariant& stored, const QVariant& value);

} // namespace csa::methods

#pragma once

#include <QDate>
#include <QDateTime>
#include <QVariant>

// Conversions between the values of the code and their stored form. Date-times are wall-clock values
// without a time zone: stored as TIMESTAMP on PostgreSQL and as ISO-8601 text with milliseconds
// ("2026-12-01T08:00:00.000") on SQLite. Binding them as that text suits both backends.
namespace csa::serverdb {

// The stored text of a date-time, or a null value for an empty one. Only date and time of day are used.
QVariant timestampValue(const QDateTime& value);
QVariant dateValue(QDate date); // the date at midnight

// A date-time read back from either backend, as a zone-less wall-clock value (UTC spec as container);
// null for NULL.
QDateTime timestampFromValue(const QVariant& value);

// Empty text is stored as NULL, so that optional references stay unchecked.
QVariant optionalText(const QString& text);

} // namespace csa::serverdb

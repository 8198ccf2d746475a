/*
 * Opens rows directly on the database's native handle and converts between their text and Qt
 * values. open chooses the reader by backend; wallMs, dateTime and parseTimestampText all rest on
 * parseTimestampMs, so one set of rules decides which date-times are accepted. boundText goes the
 * other way, from a value to the text that is bound.
 */
#include "native_rows.h"

#include "csa/serverdb/backend.h"
#include "native_rows_backends.h"

namespace csa::methods {

namespace {

// Gives -1 as soon as a character is not a digit. Callers make sure that the range lies inside the
// text and has at most 9 digits, which fit an int.
int digits(QByteArrayView text, qsizetype from, qsizetype count) {
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month indexes the table, so it must be 1 to 12; parseTimestampMs tests it before it calls
// this.
int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, year 1 or later.
qint64 daysSinceEpoch(int year, int month, int day) {
    const int shiftedYear = month <= 2 ? year - 1 : year; // years counted from March
    // From year 1 on, the shifted year is at least 0, so plain division already rounds down.
    const int era = shiftedYear / 400;
    const int yearOfEra = shiftedYear - era * 400;
    // Days since 1 March, which puts the leap day last. For 1970-01-01 this is 306, in year 369 of
    // era 4: 584388 + 135080 - 719468 = 0.
    const int dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return qint64(era) * 146097 + dayOfEra - 719468;
}

} // namespace

std::optional<qint64> parseTimestampMs(QByteArrayView text) {
    constexpr qsizetype kSeconds = 19; // "yyyy-MM-ddTHH:mm:ss"
    // The length is tested first, so the fixed positions after it exist.
    if (text.size() < kSeconds || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    int milliseconds = 0;
    if (text.size() > kSeconds) {
        // The text is longer than 19 characters here, so the slice is valid, though empty when
        // only one character follows; the test below refuses that.
        const QByteArrayView fraction = text.sliced(kSeconds + 1);
        if (text[kSeconds] != '.' || fraction.isEmpty() || fraction.size() > 9 ||
            digits(fraction, 0, fraction.size()) < 0)
            return std::nullopt;
        // Only the first three digits count and the rest are cut, not rounded: ".1239" gives 123.
        // Shorter fractions are scaled up, so ".5" gives 5, 50, then 500.
        milliseconds = digits(fraction, 0, std::min<qsizetype>(fraction.size(), 3));
        for (qsizetype i = fraction.size(); i < 3; ++i)
            milliseconds *= 10;
    }
    // A field with a non-digit becomes -1, which fails the lower bound of its range test below.
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    // Milliseconds straight from the fields: a list holds several date-times per row, and going through
    // QDate, QTime or QDateTime costs more than reading the row.
    const qint64 seconds = daysSinceEpoch(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
    return seconds * 1000 + milliseconds;
}

std::optional<QDateTime> parseTimestampText(QByteArrayView text) {
    const std::optional<qint64> ms = parseTimestampMs(text);
    if (!ms)
        return std::nullopt;
    // The wall-clock time is labelled UTC so that no zone shifts it: 14:30 in the text stays
    // 14:30.
    return QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
}

// NULL and text that is not a valid date-time both give nullopt; the caller cannot tell them
// apart.
std::optional<qint64> NativeRows::wallMs(int column) const {
    if (isNull(column))
        return std::nullopt;
    return parseTimestampMs(text(column));
}

QDateTime NativeRows::dateTime(int column) const {
    const std::optional<qint64> ms = wallMs(column);
    return ms ? QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC) : QDateTime();
}

std::optional<QByteArray> boundText(const QVariant& value) {
    if (value.isNull())
        return std::nullopt;
    // Seventeen significant digits bring back the same double when read again; 0.1 is written as
    // 0.10000000000000001.
    if (value.metaType() == QMetaType::fromType<double>())
        return QByteArray::number(value.toDouble(), 'g', 17);
    return value.toString().toUtf8();
}

std::unique_ptr<NativeRows> NativeRows::open(const QSqlDatabase& db, const QString& sql,
                                             const QVariantList& values, RowVolume volume) {
    // Any backend other than PostgreSQL is opened as SQLite, where the volume is not used.
    if (serverdb::backendOf(db) == serverdb::Backend::Postgresql)
        return openPostgresRows(handleOf<pg_conn>(db), sql, values, volume);
    return openSqliteRows(handleOf<sqlite3>(db), sql, values);
}

} // namespace csa::methods

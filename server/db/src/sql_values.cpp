/*
 * Converts dates and optional texts to and from the values stored in the database. Timestamps are
 * wall-clock times that carry UTC only as a label.
 */
#include "csa/serverdb/sql_values.h"

namespace csa::serverdb {

namespace {

const QString kStoredFormat = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz");

} // namespace

QVariant timestampValue(const QDateTime& value) {
    if (!value.isValid())
        return QVariant(QMetaType::fromType<QString>());
    // Date and time are relabelled, not converted: 14:30 local time is stored as 14:30.
    return QDateTime(value.date(), value.time(), Qt::UTC).toString(kStoredFormat);
}

QVariant dateValue(QDate date) {
    return timestampValue(date.isValid() ? QDateTime(date, QTime(0, 0), Qt::UTC) : QDateTime());
}

QDateTime timestampFromValue(const QVariant& value) {
    if (value.isNull())
        return {};
    // A driver may return a date-time in local time, so its digits are kept and only the label
    // changes.
    if (value.metaType() == QMetaType::fromType<QDateTime>()) {
        const QDateTime read = value.toDateTime();
        return QDateTime(read.date(), read.time(), Qt::UTC);
    }
    // Date and time are parsed apart: a wall-clock value must not pass through any time zone.
    const QString text = value.toString();
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    // Position 11 skips the separator, whether T or a space. Values without milliseconds are read
    // by the second attempt.
    QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss.zzz"));
    if (!time.isValid())
        time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

QVariant optionalText(const QString& text) {
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

} // namespace csa::serverdb

/*
 * Brings loosely typed input into the one form that each field type stores, or throws.
 * normalizeValue() sorts out missing values first and then hands over to a converter for the field
 * type. Blank text means no value for dates and numbers, but stays text for string fields. The
 * converters share throwInvalidValue(), which never returns, so the code after a failed check can
 * rely on the check having passed.
 */
#include "value_codec.h"

#include "csa/data/datetime.h"
#include "csa/data/errors.h"
#include "csa/data/value_text.h"

#include <cmath>

namespace csa::detail {

namespace {

bool isText(const QVariant& value) {
    return value.metaType().id() == QMetaType::QString;
}

// Booleans are not listed, so numeric fields reject them instead of storing 0 or 1.
bool isNumber(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

// Also supplies the text quoted in error messages, so a rejected number or date appears there in
// field text form.
QString textOf(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return dateTimeText(value.toDateTime());
    case QMetaType::QDate:
        return dateTimeText(wallClock(value.toDate()));
    case QMetaType::Double:
    case QMetaType::Float:
        return floatText(value.toDouble());
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

QVariant dateTimeValue(const QVariant& value) {
    QDateTime wall;
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime given = value.toDateTime();
        if (!given.isValid())
            return {};
        // Only the date and time as shown are passed on; the time zone of the given value is not.
        wall = wallClock(given.date(), given.time());
        break;
    }
    case QMetaType::QDate:
        wall = wallClock(value.toDate());
        if (!wall.isValid())
            return {};
        break;
    case QMetaType::QString: {
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            return {};
        const auto parsed = parseDateTimeText(text);
        if (!parsed)
            throwInvalidValue(text);
        wall = *parsed;
        break;
    }
    default:
        throwInvalidValue(textOf(value));
    }
    // Called for its range check alone; the milliseconds are not needed here.
    checkedWallMs(wall);
    return wall;
}

QVariant floatValue(const QVariant& value) {
    if (isText(value)) {
        const QString text = value.toString();
        if (text.trimmed().isEmpty())
            return {};
        const auto parsed = parseFloatText(text);
        if (!parsed)
            throwInvalidValue(text);
        return *parsed;
    }
    const double number = value.toDouble();
    if (!isNumber(value) || !std::isfinite(number))
        throwInvalidValue(textOf(value));
    return number;
}

QVariant integerValue(const QVariant& value) {
    if (isText(value)) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return {};
        bool ok = false;
        const qint64 number = text.toLongLong(&ok);
        if (!ok)
            throwInvalidValue(value.toString());
        return number;
    }
    if (!isNumber(value))
        throwInvalidValue(textOf(value));
    if (value.metaType().id() == QMetaType::Double || value.metaType().id() == QMetaType::Float) {
        const double number = value.toDouble();
        // Fractions are refused, not rounded: 3.0 becomes 3 and 3.5 throws. The bound lies just
        // under 2^63 (about 9.22e18), which keeps the cast below within qint64.
        if (!std::isfinite(number) || std::trunc(number) != number || std::fabs(number) >= 9.2e18)
            throwInvalidValue(textOf(value));
        return qint64(number);
    }
    // Larger unsigned values would turn negative in toLongLong().
    if (value.metaType().id() == QMetaType::ULongLong && value.toULongLong() > quint64(LLONG_MAX))
        throwInvalidValue(textOf(value));
    return value.toLongLong();
}

} // namespace

qint64 checkedWallMs(const QDateTime& value) {
    const qint64 ms = toWallMs(value);
    if (!value.isValid() || !wallMsInRange(ms))
        throwInvalidValue(value.toString(Qt::ISODate));
    return ms;
}

void throwInvalidValue(const QString& text) {
    throw Error(QStringLiteral("'%1' não é um valor válido.").arg(text));
}

QVariant normalizeValue(FieldType type, const QVariant& value) {
    // Typed but null variants count as no value, just like invalid ones.
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case FieldType::String:
        return textOf(value);
    case FieldType::DateTime:
        return dateTimeValue(value);
    case FieldType::Float:
        return floatValue(value);
    case FieldType::Integer:
        return integerValue(value);
    case FieldType::Blob:
        // Byte arrays are kept unchanged; other types are stored as the UTF-8 of their text.
        if (value.metaType().id() == QMetaType::QByteArray)
            return value.toByteArray();
        return textOf(value).toUtf8();
    }
    return {};
}

} // namespace csa::detail

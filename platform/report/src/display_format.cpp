/*
 * Turns a field or parameter value into report text by choosing a formatter for its type, and
 * tells beforehand whether a format suits a type. The overload without a field type derives one
 * from the variant and then joins the same path. Numbers follow Brazilian separators, whatever the
 * system locale.
 */
#include "display_format.h"

#include "csa/rtf/rtf.h"

#include <QDateTime>
#include <QLocale>

namespace csa::report {

namespace {

const QLocale& brazil() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// Checks only the characters and that there is at most one point, not their arrangement:
// "#,##0.00" passes and "0.0.0" does not.
bool isNumberFormat(const QString& format) {
    if (format.isEmpty())
        return false;
    for (const QChar c : format)
        if (c != QLatin1Char('0') && c != QLatin1Char('#') && c != QLatin1Char(',') && c != QLatin1Char('.'))
            return false;
    return format.count(QLatin1Char('.')) <= 1;
}

// Of the format, only two things count: whether it holds a comma and how many characters follow
// the point. 1234.5 gives 1.234,50 with "#,##0.00", 1234,50 with "0.00" and, with no format,
// 1.234,50 unless `whole` is set.
QString numberText(double value, const QString& format, bool whole) {
    if (format.isEmpty())
        return whole ? QString::number(qint64(value)) : brazil().toString(value, 'f', 2);
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    // A copy, so that switching grouping off does not change the shared locale for later calls.
    QLocale locale = brazil();
    if (!format.contains(QLatin1Char(',')))
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

QString dateTimeText(const QDateTime& value, const QString& format) {
    if (!value.isValid())
        return {};
    if (!format.isEmpty())
        return value.toString(format);
    // A value at exactly 00:00 can't be told from a plain date, so it shows no time.
    return value.toString(value.time() == QTime(0, 0) ? QStringLiteral("dd/MM/yyyy")
                                                      : QStringLiteral("dd/MM/yyyy HH:mm"));
}

QString textText(const QString& value, const QString& format) {
    if (format == QLatin1String("upper"))
        return value.toUpper();
    if (format == QLatin1String("lower"))
        return value.toLower();
    return value;
}

} // namespace

bool knownFormat(FieldType type, const QString& format) {
    if (format.isEmpty())
        return true;
    switch (type) {
    case FieldType::DateTime:
        // Any text is accepted as a date-time pattern; characters with no meaning in it are simply
        // printed.
        return true;
    case FieldType::Float:
    case FieldType::Integer:
        return isNumberFormat(format);
    case FieldType::String:
        return format == QLatin1String("upper") || format == QLatin1String("lower");
    case FieldType::Blob:
        return format == QLatin1String("rtf");
    }
    return false;
}

QString displayText(const QVariant& value, FieldType type, const QString& format) {
    // Must precede the conversions, which would turn a null number into 0 instead of an empty
    // text.
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case FieldType::DateTime:
        return dateTimeText(value.toDateTime(), format);
    case FieldType::Float:
        return numberText(value.toDouble(), format, false);
    case FieldType::Integer:
        return numberText(double(value.toLongLong()), format, true);
    case FieldType::Blob:
        return format == QLatin1String("rtf") ? rtf::plainText(value.toByteArray())
                                              : QString::fromUtf8(value.toByteArray());
    case FieldType::String:
        break;
    }
    return textText(value.toString(), format);
}

QString displayText(const QVariant& value, const QString& format) {
    // A QDate becomes a date-time at midnight and so shows as a date alone. Types not listed here,
    // and an invalid variant, take the text path, where the invalid one gives an empty text.
    switch (value.typeId()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate:
        return displayText(value.toDateTime(), FieldType::DateTime, format);
    case QMetaType::Double:
        return displayText(value, FieldType::Float, format);
    case QMetaType::Int:
    case QMetaType::LongLong:
        return displayText(value, FieldType::Integer, format);
    default:
        return displayText(value, FieldType::String, format);
    }
}

} // namespace csa::report

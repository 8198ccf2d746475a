/*
 * Converts call arguments between QVariant and the CBOR values that travel in a frame. The two
 * list functions apply the single-value functions element by element, so order and count are kept
 * and one bad value fails the whole list. Both directions share one date range check and report
 * every refusal through the same error helper. A round trip keeps the value but not always its C++
 * type: an int comes back as qint64, a float as double, and a null date-time as an invalid
 * QVariant.
 */
#include "csa/net/call.h"

#include "csa/data/datetime.h"
#include "csa/data/errors.h"

#include <QDateTime>
#include <limits>

namespace csa {

namespace {

Error badArgument(const QString& what) {
    return Error(QStringLiteral("Argumento inválido: %1.").arg(what), QString::fromLatin1(kBadArgument));
}

// Years 1 to 9999: what the databases store and the screens show.
bool isInCalendarRange(const QDateTime& value) {
    // An invalid date-time fails here too, and decodeArgument relies on that.
    return value.isValid() && value.date().year() >= 1 && value.date().year() <= 9999;
}

} // namespace

QCborValue encodeArgument(const QVariant& value) {
    if (!value.isValid())
        return QCborValue(nullptr);
    // The stored type alone decides and no conversion is tried, so a QDate, for instance, ends in
    // the default branch and throws.
    switch (value.metaType().id()) {
    case QMetaType::Nullptr:
        return QCborValue(nullptr);
    case QMetaType::QString:
        return QCborValue(value.toString());
    case QMetaType::Bool:
        return QCborValue(value.toBool());
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QCborValue(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // CBOR integers are held here as qint64. 9223372036854775807 still passes; one more would
        // turn negative in toLongLong(), so it is refused.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            throw badArgument(QStringLiteral("inteiro fora da faixa"));
        return QCborValue(value.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return QCborValue(value.toDouble());
    case QMetaType::QByteArray:
        return QCborValue(value.toByteArray());
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        // Must come before the range check, which would refuse a null date-time as invalid instead
        // of letting it travel as null.
        if (dateTime.isNull())
            return QCborValue(nullptr);
        if (!isInCalendarRange(dateTime))
            throw badArgument(QStringLiteral("data fora da faixa"));
        return QCborValue(QCborTag(kWallClockTag), QCborValue(toWallMs(dateTime)));
    }
    default:
        throw badArgument(QStringLiteral("tipo %1 sem forma de transmissão")
                              .arg(QString::fromLatin1(value.metaType().name())));
    }
}

QVariant decodeArgument(const QCborValue& value) {
    switch (value.type()) {
    case QCborValue::Null:
        return {};
    case QCborValue::Integer:
        return QVariant(qint64(value.toInteger()));
    case QCborValue::Double:
        return QVariant(value.toDouble());
    case QCborValue::String:
        return QVariant(value.toString());
    case QCborValue::ByteArray:
        return QVariant(value.toByteArray());
    case QCborValue::True:
    case QCborValue::False:
        return QVariant(value.toBool());
    case QCborValue::Tag: {
        if (value.tag() != QCborTag(kWallClockTag))
            throw badArgument(QStringLiteral("marca CBOR desconhecida"));
        // A tag around anything but an integer becomes an invalid QDateTime, so the range check
        // below refuses it along with dates outside the years.
        const QDateTime dateTime =
            value.taggedValue().isInteger() ? fromWallMs(value.taggedValue().toInteger()) : QDateTime();
        if (!isInCalendarRange(dateTime))
            throw badArgument(QStringLiteral("data fora da faixa"));
        return QVariant(dateTime);
    }
    // Arrays, maps and undefined end here; the message shows Qt's numeric type id.
    default:
        throw badArgument(QStringLiteral("valor CBOR do tipo %1").arg(int(value.type())));
    }
}

QCborArray encodeArguments(const QVariantList& values) {
    QCborArray encoded;
    for (const QVariant& value : values)
        encoded.append(encodeArgument(value));
    return encoded;
}

QVariantList decodeArguments(const QCborArray& values) {
    QVariantList decoded;
    decoded.reserve(values.size());
    for (const QCborValue& value : values)
        decoded.append(decodeArgument(value));
    return decoded;
}

} // namespace csa

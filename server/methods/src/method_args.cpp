/*
 * Checks the number of arguments once, on construction, and the type of each one when it is read.
 * Each reader gives a value or throws an error naming the method and the position. The arguments
 * are held by reference, so the array must outlive this object.
 */
#include "method_args.h"

#include "csa/net/call.h"

namespace csa::methods {

namespace {

Error badArgument(const QString& message) {
    return Error(message, QString::fromLatin1(kBadArgument));
}

} // namespace

MethodArgs::MethodArgs(const CallContext& ctx, QCborArray& args, qsizetype count)
    : MethodArgs(ctx, args, count, count) {}

MethodArgs::MethodArgs(const CallContext& ctx, QCborArray& args, qsizetype minCount, qsizetype maxCount)
    : m_method(ctx.method)
    , m_args(args) {
    if (args.size() >= minCount && args.size() <= maxCount)
        return;
    // A fixed count reads as "5", a range as "de 1 a 3".
    const QString expected = minCount == maxCount ? QString::number(minCount)
                                                  : QStringLiteral("de %1 a %2").arg(minCount).arg(maxCount);
    throw badArgument(
        QStringLiteral("%1 espera %2 argumentos e recebeu %3.").arg(m_method, expected).arg(args.size()));
}

// Null, or an optional argument left out; CBOR's undefined is no argument value.
bool MethodArgs::isAbsent(qsizetype index) const {
    return index >= m_args.size() || m_args.at(index).isNull();
}

void MethodArgs::wrongType(qsizetype index, const char* expected) const {
    // Indexes count from 0 and the message from 1: index 2 is reported as argument 3.
    throw badArgument(QStringLiteral("%1: o argumento %2 deve ser %3.")
                          .arg(m_method)
                          .arg(index + 1)
                          .arg(QString::fromUtf8(expected)));
}

QString MethodArgs::text(qsizetype index) const {
    if (isAbsent(index))
        return {};
    const QCborValue value = m_args.at(index);
    if (!value.isString())
        wrongType(index, "um texto");
    return value.toString();
}

QDateTime MethodArgs::dateTime(qsizetype index) const {
    if (isAbsent(index))
        return {};
    const QCborValue value = m_args.at(index);
    // The tag is required, so a date sent as plain text is refused here instead of being
    // interpreted.
    if (!value.isTag() || value.tag() != QCborTag(kWallClockTag))
        wrongType(index, "uma data");
    try {
        return decodeArgument(value).toDateTime();
    } catch (const Error&) {
        // A tagged value that cannot be decoded gets the same error as a wrong type, so the caller
        // still learns which argument it was. wrongType does not return, so no value is needed
        // after it.
        wrongType(index, "uma data");
    }
}

// An absent argument gives an invalid date-time, whose date is null. The time of day is dropped.
QDate MethodArgs::date(qsizetype index) const {
    return dateTime(index).date();
}

qint64 MethodArgs::integer(qsizetype index) const {
    // There is no empty form of a number: null is refused, and so is an argument left out, which
    // reads as undefined.
    const QCborValue value = m_args.at(index);
    if (!value.isInteger())
        wrongType(index, "um número inteiro");
    return value.toInteger();
}

// An empty byte string is a value and comes back as such; only null or a missing argument gives
// nullopt.
std::optional<QByteArray> MethodArgs::bytes(qsizetype index) const {
    if (isAbsent(index))
        return std::nullopt;
    const QCborValue value = m_args.at(index);
    if (!value.isByteArray())
        wrongType(index, "um pacote de alterações");
    return value.toByteArray();
}

} // namespace csa::methods

/*
 * Converts texts and dates to the CBOR values sent with a call, and reads in-out arguments back
 * from the same array, where an empty value is accepted but a wrong type throws.
 */
#include "call_args.h"

#include "csa/data/errors.h"
#include "csa/net/call.h"

namespace csa::calls {
namespace {

Error badRef(qsizetype index, const char* expected) {
    // The message counts from one: index 0 is reported as argument 1.
    return Error(QStringLiteral("Resposta inválida do servidor de aplicação: o argumento %1 deveria ser %2.")
                     .arg(index + 1)
                     .arg(QString::fromLatin1(expected)),
                 QStringLiteral("malformed_reply"));
}

} // namespace

QCborValue textArg(const QString& text) {
    return QCborValue(text);
}

QCborValue dateTimeArg(const QDateTime& value) {
    return encodeArgument(QVariant(value));
}

QString textAfterCall(const QCborArray& args, qsizetype index) {
    const QCborValue value = args.at(index);
    if (value.isNull())
        return {};
    // An index past the end reads as undefined, not null, so a missing argument throws here
    // instead of passing as empty text.
    if (!value.isString())
        throw badRef(index, "um texto");
    return value.toString();
}

QDateTime dateTimeAfterCall(const QCborArray& args, qsizetype index) {
    const QVariant value = decodeArgument(args.at(index));
    if (!value.isValid())
        return {};
    if (value.metaType().id() != QMetaType::QDateTime)
        throw badRef(index, "uma data");
    return value.toDateTime();
}

} // namespace csa::calls

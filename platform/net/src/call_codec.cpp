/*
 * Turns calls, partial results and replies into CBOR maps and back. The encoders write each map
 * directly into a frame through encodeFrame, which gets the caller's size limit; the decoders take
 * an item already parsed, check the fields they read and throw a kBadMessage error at the first
 * mismatch. A request is answered by any number of parts and then one reply, all under the
 * request's id. A reader tries decodePart first, because it returns nullopt for a map without a
 * part, and hands what remains to decodeReply.
 */
#include "csa/net/call_codec.h"

#include "csa/data/errors.h"

#include <QCborMap>
#include <QCborStreamWriter>
#include <algorithm>

namespace csa {

namespace {

// The keys as they stand on the wire. Encoders and decoders share them, and a client and server
// must agree on them to the letter.
const QString kId = QStringLiteral("id");
const QString kModule = QStringLiteral("module");
const QString kMethod = QStringLiteral("method");
const QString kArgs = QStringLiteral("args");
const QString kParts = QStringLiteral("parts");
const QString kPart = QStringLiteral("part");
const QString kOk = QStringLiteral("ok");
const QString kResult = QStringLiteral("result");
const QString kRefs = QStringLiteral("refs");
const QString kError = QStringLiteral("error");
const QString kCode = QStringLiteral("code");
const QString kMessage = QStringLiteral("message");

Error badMessage(const QString& detail) {
    return Error(QStringLiteral("Mensagem inválida do protocolo: %1.").arg(detail),
                 QString::fromLatin1(kBadMessage));
}

QCborMap asMap(const QCborValue& item) {
    if (!item.isMap())
        throw badMessage(QStringLiteral("não é um mapa"));
    return item.toMap();
}

// An absent key gives an undefined value, which is no integer, so a missing id and one of the
// wrong type end in the same error.
qint64 idOf(const QCborMap& map) {
    const QCborValue id = map.value(kId);
    if (!id.isInteger())
        throw badMessage(QStringLiteral("identificador ausente"));
    return id.toInteger();
}

QString textOf(const QCborMap& map, const QString& key) {
    const QCborValue value = map.value(key);
    if (!value.isString())
        throw badMessage(QStringLiteral("campo \"%1\" ausente").arg(key));
    return value.toString();
}

QCborArray arrayOf(const QCborMap& map, const QString& key) {
    const QCborValue value = map.value(key);
    if (!value.isArray())
        throw badMessage(QStringLiteral("campo \"%1\" ausente").arg(key));
    return value.toArray();
}

} // namespace

// An empty array passes, because all_of is true for no elements; undefined, numbers, booleans,
// maps and arrays with anything but byte strings fail. The server tests a handler's result with
// this before it replies, and decodeReply applies the same test on arrival.
bool isResultValue(const QCborValue& result) {
    if (result.isNull() || result.isByteArray() || result.isString())
        return true;
    if (!result.isArray())
        return false;
    const QCborArray packets = result.toArray();
    return std::all_of(packets.begin(), packets.end(), [](const QCborValue& p) { return p.isByteArray(); });
}

QByteArray requestFrame(const CallRequest& request, qsizetype maxFrameBytes) {
    return encodeFrame(
        [&request](QCborStreamWriter& writer) {
            // The map declares its length up front, so the number must match the pairs written
            // below: 4 for id, module, method and args, 5 when parts follows. A new field has to
            // raise it too, or the frame is malformed.
            writer.startMap(request.inParts ? 5 : 4);
            writer.append(kId);
            writer.append(request.id);
            writer.append(kModule);
            writer.append(request.module);
            writer.append(kMethod);
            writer.append(request.method);
            writer.append(kArgs);
            QCborValue(request.args).toCbor(writer);
            if (request.inParts) {
                writer.append(kParts);
                writer.append(true);
            }
            writer.endMap();
        },
        maxFrameBytes);
}

CallRequest decodeRequest(const QCborValue& item) {
    const QCborMap map = asMap(item);
    CallRequest request;
    request.id = idOf(map);
    request.module = textOf(map, kModule);
    request.method = textOf(map, kMethod);
    request.args = arrayOf(map, kArgs);
    const QCborValue parts = map.value(kParts);
    // An absent key is allowed and toBool() then yields false, which is why requestFrame leaves
    // the key out instead of sending false. A null or a number is refused.
    if (!parts.isUndefined() && !parts.isBool())
        throw badMessage(QStringLiteral("campo \"parts\" inválido"));
    request.inParts = parts.toBool();
    return request;
}

// Does not throw for a malformed item, so a refusal can still be addressed after decodeRequest has
// failed: a map with id 7 but no method gives 7, and an item without an integer id gives 0.
qint64 requestIdOf(const QCborValue& item) {
    const QCborValue id = item.isMap() ? item.toMap().value(kId) : QCborValue();
    return id.isInteger() ? id.toInteger() : 0;
}

QByteArray partFrame(qint64 id, const QByteArray& part, qsizetype maxFrameBytes) {
    return encodeFrame(
        [id, &part](QCborStreamWriter& writer) {
            writer.startMap(2);
            writer.append(kId);
            writer.append(id);
            writer.append(kPart);
            writer.append(part);
            writer.endMap();
        },
        maxFrameBytes);
}

// Gives nullopt for an item that is not a part, and throws for one that has the part key but no
// byte string under it or no integer id.
std::optional<ResultPart> decodePart(const QCborValue& item) {
    if (!item.isMap())
        return std::nullopt;
    const QCborMap map = item.toMap();
    const QCborValue part = map.value(kPart);
    if (part.isUndefined())
        return std::nullopt;
    if (!part.isByteArray())
        throw badMessage(QStringLiteral("parte de resultado que não é um pacote"));
    return ResultPart{idOf(map), part.toByteArray()};
}

QByteArray replyFrame(const CallReply& reply, qsizetype maxFrameBytes) {
    return encodeFrame(
        [&reply](QCborStreamWriter& writer) {
            // All five keys are written whatever the outcome, so the count is fixed; the error of
            // a successful reply is null.
            writer.startMap(5);
            writer.append(kId);
            writer.append(reply.id);
            writer.append(kOk);
            writer.append(reply.ok);
            writer.append(kResult);
            // A result left undefined goes out as null, since decodeReply accepts null but rejects
            // undefined, even in a failed reply.
            if (reply.result.isUndefined())
                writer.appendNull();
            else
                reply.result.toCbor(writer);
            writer.append(kRefs);
            QCborValue(reply.refs).toCbor(writer);
            writer.append(kError);
            if (reply.ok) {
                writer.appendNull();
            } else {
                writer.startMap(2);
                writer.append(kCode);
                writer.append(reply.errorCode);
                writer.append(kMessage);
                writer.append(reply.errorMessage);
                writer.endMap();
            }
            writer.endMap();
        },
        maxFrameBytes);
}

CallReply decodeReply(const QCborValue& item) {
    const QCborMap map = asMap(item);
    CallReply reply;
    reply.id = idOf(map);
    const QCborValue ok = map.value(kOk);
    if (!ok.isBool())
        throw badMessage(QStringLiteral("campo \"ok\" ausente"));
    reply.ok = ok.toBool();
    reply.result = map.value(kResult);
    if (!isResultValue(reply.result))
        throw badMessage(QStringLiteral("resultado de tipo inesperado"));
    reply.refs = arrayOf(map, kRefs);
    // The error map is read only for a failed reply, which must carry both code and message. One
    // sent along with ok set to true is ignored.
    if (!reply.ok) {
        const QCborValue error = map.value(kError);
        if (!error.isMap())
            throw badMessage(QStringLiteral("erro sem descrição"));
        reply.errorCode = textOf(error.toMap(), kCode);
        reply.errorMessage = textOf(error.toMap(), kMessage);
    }
    return reply;
}

} // namespace csa

#include "csa/net/call_codec.h"

#include "csa/data/errors.h"

#include <QCborMap>
#include <algorithm>

namespace csa {

namespace {

const QString kId = QStringLiteral("id");
const QString kModule = QStringLiteral("module");
const QString kMethod = QStringLiteral("method");
const QString kArgs = QStringLiteral("args");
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

bool isResultValue(const QCborValue& result) {
    if (result.isNull() || result.isByteArray() || result.isString())
        return true;
    if (!result.isArray())
        return false;
    const QCborArray packets = result.toArray();
    return std::all_of(packets.begin(), packets.end(), [](const QCborValue& p) { return p.isByteArray(); });
}

QCborValue encodeRequest(const CallRequest& request) {
    QCborMap map;
    map.insert(kId, request.id);
    map.insert(kModule, request.module);
    map.insert(kMethod, request.method);
    map.insert(kArgs, request.args);
    return map;
}

CallRequest decodeRequest(const QCborValue& item) {
    const QCborMap map = asMap(item);
    CallRequest request;
    request.id = idOf(map);
    request.module = textOf(map, kModule);
    request.method = textOf(map, kMethod);
    request.args = arrayOf(map, kArgs);
    return request;
}

QCborValue encodeReply(const CallReply& reply) {
    QCborMap map;
    map.insert(kId, reply.id);
    map.insert(kOk, reply.ok);
    map.insert(kResult, reply.result.isUndefined() ? QCborValue(nullptr) : reply.result);
    map.insert(kRefs, reply.refs);
    if (reply.ok) {
        map.insert(kError, nullptr);
    } else {
        QCborMap error;
        error.insert(kCode, reply.errorCode);
        error.insert(kMessage, reply.errorMessage);
        map.insert(kError, error);
    }
    return map;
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

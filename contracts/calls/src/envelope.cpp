#include "csa/contracts/calls.h"
#include "csa/data/errors.h"
#include "csa/lib/consiste.h"
#include "csa/net/tnetconnection.h"

namespace csa::calls {
namespace {

Error malformed(const QString& what) {
    return Error(QStringLiteral("Resposta inválida do servidor de aplicação: %1.").arg(what),
                 QStringLiteral("malformed_reply"));
}

// The bytes of the packet that `item` picks out of a result (see loadResult).
QByteArray packetBytes(const QCborValue& result, int item, const QString& setName) {
    QCborValue packet = result;
    if (item >= 0) {
        if (!result.isArray() || result.toArray().size() <= item)
            throw malformed(QStringLiteral("falta o pacote de dados %1").arg(item));
        packet = result.toArray().at(item);
    }
    if (!packet.isByteArray())
        throw malformed(QStringLiteral("esperado um pacote de dados para %1").arg(setName));
    return packet.toByteArray();
}

} // namespace

QCborValue invoke(TNetConnection& net, QObject* form, const QString& method, QCborArray& args, int busyKind,
                  Busy busy, int minItems) {
    const BusyScope indicator(form, busyKind, busy == Busy::Show);
    return Consiste::CheckResultServ(net.call(method, args), true, minItems);
}

void invokeInto(TNetConnection& net, QObject* form, const QString& method, QCborArray& args,
                RecordSet& target, int busyKind, Busy busy) {
    const BusyScope indicator(form, busyKind, busy == Busy::Show);
    loadResult(invoke(net, form, method, args, busyKind, Busy::Skip), target);
}

void loadResult(QCborValue result, RecordSet& target, int item) {
    QByteArray bytes = packetBytes(result, item, target.name());
    result = QCborValue(); // the reply's copy of the packet goes before the rows are built
    target.loadPacket(DataPacket(std::move(bytes)));
}

void inEnvelope(QObject* form, int busyKind, const std::function<void()>& block) {
    const BusyScope indicator(form, busyKind);
    block();
}

} // namespace csa::calls

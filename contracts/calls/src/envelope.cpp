#include "csa/contracts/calls.h"
#include "csa/data/errors.h"
#include "csa/data/packet_loader.h"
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

// The packet that `item` picks out of a result handed over whole. The result goes first, so that a large
// packet is held once while its rows are built.
DataPacket takePacket(QCborValue result, int item, const QString& setName) {
    QByteArray bytes = packetBytes(result, item, setName);
    result = QCborValue();
    return DataPacket(std::move(bytes));
}

} // namespace

QCborValue invoke(TNetConnection& net, QObject* form, const QString& method, QCborArray& args, int busyKind,
                  Busy busy, int minItems, PartSink onPart) {
    const BusyScope indicator(form, busyKind, busy == Busy::Show);
    return Consiste::CheckResultServ(net.call(method, args, std::move(onPart)), true, minItems);
}

void invokeInto(TNetConnection& net, QObject* form, const QString& method, QCborArray& args,
                RecordSet& target, int busyKind, Busy busy) {
    const BusyScope indicator(form, busyKind, busy == Busy::Show);
    // A long list may arrive in parts: each is decoded as it comes and dropped, and the set changes
    // only once the last one is in.
    PacketLoader loader(target);
    QCborValue result = invoke(net, form, method, args, busyKind, Busy::Skip, 0,
                               [&loader](QByteArray part) { loader.add(DataPacket(std::move(part))); });
    loader.add(takePacket(std::move(result), -1, target.name()));
    loader.finish();
}

void loadResult(QCborValue result, RecordSet& target, int item) {
    target.loadPacket(takePacket(std::move(result), item, target.name()));
}

void inEnvelope(QObject* form, int busyKind, const std::function<void()>& block) {
    const BusyScope indicator(form, busyKind);
    block();
}

} // namespace csa::calls

#include "csa/contracts/calls.h"
#include "csa/data/errors.h"
#include "csa/data/packet_loader.h"
#include "csa/lib/consiste.h"
#include "csa/lib/load_progress.h"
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
                  Busy busy, int minItems) {
    const BusyScope indicator(form, busyKind, busy == Busy::Show);
    return Consiste::CheckResultServ(net.call(method, args), true, minItems);
}

void invokeInto(TNetConnection& net, QObject* form, const QString& method, QCborArray& args,
                RecordSet& target, int busyKind, Busy busy) {
    const BusyScope indicator(form, busyKind, busy == Busy::Show);
    // A long list may arrive in parts: each is decoded as it comes and dropped. With a progress to show,
    // the rows in so far are on screen from the first part on, while the set's own list waits aside; the
    // list opens (after-open, after-scroll) only once the last part is in.
    PacketLoader loader(target);
    std::unique_ptr<LoadProgress> progress;
    bool progressAsked = false;
    const auto onPart = [&](QByteArray part) {
        loader.add(DataPacket(std::move(part)));
        if (!progressAsked) {
            progressAsked = true;
            progress = makeLoadProgress(form);
        }
        if (!progress)
            return;
        loader.show();
        progress->advance(loader.rowCount());
    };
    const auto onWait = [&progress] {
        if (progress)
            progress->wait();
    };
    QCborValue result = Consiste::CheckResultServ(net.call(method, args, onPart, onWait), true, 0);
    progress.reset(); // gone before the screen's after-open steps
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

#include "changed_rows.h"
#include "csa/contracts/layouts.h"
#include "csa/methods/methods.h"
#include "csa/methods/server_connection.h"
#include "csa/net/call.h"
#include "method_args.h"
#include "servpres_writer.h"
#include "write_transaction.h"

namespace csa::methods {

// The change packet of cdsServPres and, optionally, that of cdsDescServPres: applied in one transaction,
// all or nothing. The packets are decoded, and what they need read, before the transaction begins.
QCborValue SetServPres(CallContext& ctx, QCborArray& args) {
    const MethodArgs in(ctx, args, 1, 2);
    const std::optional<QByteArray> services = in.bytes(0);
    if (!services)
        throw Error(
            QStringLiteral("SetServPres: o argumento 1 deve ser o pacote de alterações de cdsServPres."),
            QString::fromLatin1(kBadArgument));
    const std::optional<QByteArray> descriptions = in.bytes(1);
    const QList<ChangedRow> serviceRows =
        readChangePacket(*services, layouts::cdsServPres(), QStringLiteral("cdsServPres"));
    const QList<ChangedRow> descriptionRows =
        descriptions
            ? readChangePacket(*descriptions, layouts::cdsDescServPres(), QStringLiteral("cdsDescServPres"))
            : QList<ChangedRow>();

    const ServerConnection& connection = ctx.state<ServerConnection>();
    OperatorRights rights(connection.db(), ctx.operatorCode);
    readAhead(connection.db(), rights, serviceRows);
    WriteTransaction transaction(connection.db());
    ServPresWriter writer(connection.db(), rights, connection.now(), ctx.peerAddress);
    for (const ChangedRow& row : serviceRows)
        writer.apply(row);
    for (const ChangedRow& row : descriptionRows)
        writer.applyDescription(row);
    transaction.commit();
    return QCborValue(nullptr);
}

} // namespace csa::methods

#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/methods/methods.h"
#include "csa/methods/server_connection.h"
#include "csa/methods/statements.h"
#include "csa_key.h"
#include "method_args.h"
#include "packet_rows.h"

namespace csa::methods {

QCborValue GetDataServ(CallContext& ctx, QCborArray& args) {
    MethodArgs(ctx, args, 0);
    PacketWriter writer(layouts::cdsDataServ());
    writer.beginRow();
    writer.addDateTime(wallClock(ctx.state<ServerConnection>().now().date()));
    writer.endRow();
    return resultOf(writer.finish());
}

// C, N, D, E, F. One row while the CSA exists, with an empty description when none was written yet, so
// that the client edits it in place; no row for an unknown CSA.
QCborValue GetDescServPres(CallContext& ctx, QCborArray& args) {
    const MethodArgs in(ctx, args, 5);
    const QString client = in.text(0);
    const QString number = in.text(1);
    const QDate date = in.date(2);
    const QString company = in.text(3);
    const CsaKey key{company, in.text(4), client, date, number};
    return selectPacket(ctx.state<ServerConnection>().db(), layouts::cdsDescServPres(),
                        statements::descriptionSelect(), key.values());
}

// E, F, C, N, D.
QCborValue GetHorario(CallContext& ctx, QCborArray& args) {
    const MethodArgs in(ctx, args, 5);
    const QString company = in.text(0);
    const QString employee = in.text(1);
    const QString client = in.text(2);
    const QString number = in.text(3);
    const CsaKey key{company, employee, client, in.date(4), number};
    return selectPacket(ctx.state<ServerConnection>().db(), layouts::cdsHorario(),
                        statements::horarioSelect(), key.values());
}

} // namespace csa::methods

#include "csa/contracts/layouts.h"
#include "csa/methods/methods.h"
#include "csa/methods/server_connection.h"
#include "csa_key.h"
#include "method_args.h"
#include "packet_rows.h"

namespace csa::methods {

// E, F, C, D, N: the rows of the CSA's history, newest first; none for a CSA without history. The rows of
// a deleted CSA stay readable by its key.
QCborValue GetHistServPres(CallContext& ctx, QCborArray& args) {
    const MethodArgs in(ctx, args, 5);
    const CsaKey key = csaKeyArgs(in);
    return selectPacket(
        ctx.state<ServerConnection>().db(), layouts::cdsHistServPres(),
        QStringLiteral("SELECT H.NRSEQHIST, H.IDEVENTOHIST, H.DSANTERIORHIST, H.DSNOVOHIST,"
                       " H.CDOPERADOR, H.DTHRHIST, H.DSENDERECOHIST FROM HISTSERVPREST H WHERE ") +
            key.condition(QStringLiteral("H")) + QStringLiteral(" ORDER BY H.NRSEQHIST DESC"),
        key.values());
}

} // namespace csa::methods

#include "csa/contracts/layouts.h"
#include "csa/methods/methods.h"
#include "csa/methods/server_connection.h"
#include "csa/serverdb/sql_values.h"
#include "csa_activities.h"
#include "history_writer.h"
#include "method_args.h"
#include "packet_rows.h"
#include "write_support.h"
#include "write_transaction.h"

namespace csa::methods {

// E, F, C, D, N: a pending CSA with activities becomes confirmed and its activities are returned; one
// without activities is left as it is and answers with no activities.
QCborValue SetConfirmaCSA(CallContext& ctx, QCborArray& args) {
    const MethodArgs in(ctx, args, 5);
    const CsaKey key = csaKeyArgs(in);
    const ServerConnection& connection = ctx.state<ServerConnection>();
    const QSqlDatabase& db = connection.db();

    WriteTransaction transaction(db);
    if (lockedSituation(db, key) != QLatin1String("P"))
        throw refusal(QStringLiteral("Somente uma CSA pendente pode ser confirmada."));
    if (!exists(db, QStringLiteral("SELECT 1 FROM ATIVCSA A WHERE ") + key.condition(QStringLiteral("A")),
                key.values()))
        return resultOf(emptyPacket(layouts::cdsAtivCSA()));
    runWrite(db,
             QStringLiteral("UPDATE SERVPREST SET IDSITSERVPREST = 'C', CDOPERALTERCSA = ?, DTHRALTERCSA = ?,"
                            " NRVERSAOCSA = NRVERSAOCSA + 1 WHERE ") +
                 key.condition(QStringLiteral("SERVPREST")),
             QVariantList{ctx.operatorCode, serverdb::timestampValue(connection.now())} + key.values());
    HistoryWriter(db, ctx.operatorCode, connection.now(), ctx.peerAddress)
        .record(key, HistoryEvent::Confirmation, QStringLiteral("P"), QStringLiteral("C"));
    QCborValue activities = csaActivities(db, key);
    transaction.commit();
    return activities;
}

} // namespace csa::methods

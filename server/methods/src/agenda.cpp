#include "csa/contracts/layouts.h"
#include "csa/methods/methods.h"
#include "csa/methods/server_connection.h"
#include "csa/serverdb/sql_values.h"
#include "method_args.h"
#include "packet_rows.h"
#include "sql_conditions.h"

namespace csa::methods {

// Proposal, flag, version, flag, client, flag, employee, flag, date: the agenda entries that match every
// pair on that date (a null date: on any date).
QCborValue GetProposta(CallContext& ctx, QCborArray& args) {
    const MethodArgs in(ctx, args, 9);
    static const char* const kPairColumns[] = {"A.NRPROPOSKOV", "A.NRVERPROPKOV", "A.CDCLIENTE", "A.CDFUNC"};
    SqlConditions where;
    for (int pair = 0; pair < 4; ++pair) {
        const QString value = in.text(2 * pair);
        if (!anyValue(in.text(2 * pair + 1)))
            where.add(QString::fromLatin1(kPairColumns[pair]) + QStringLiteral(" = ?"), {value});
    }
    const QDate date = in.date(8);
    if (date.isValid())
        where.add(QStringLiteral("A.DTAGENDA = ?"), {serverdb::dateValue(date)});
    return selectPacket(ctx.state<ServerConnection>().db(), layouts::cdsProposta(),
                        QStringLiteral("SELECT A.NRCONTATO, A.DSLOCALCONT, A.NRPROPOSKOV, A.NRVERPROPKOV"
                                       " FROM AGENDASERV A") +
                            where.whereClause() +
                            QStringLiteral(" ORDER BY A.DTAGENDA, A.NRPROPOSKOV, A.NRVERPROPKOV, A.CDCLIENTE,"
                                           " A.CDFUNC"),
                        where.values());
}

// Service type, flag, P, V, C, F, date: the contracted services of proposal P version V while the agenda
// has that version for employee F at client C on the date (a null date: on any date).
QCborValue GetTipoServ(CallContext& ctx, QCborArray& args) {
    const MethodArgs in(ctx, args, 7);
    const QString type = in.text(0);
    const QString typeFlag = in.text(1);
    const QString proposal = in.text(2);
    const QString version = in.text(3);
    const QString client = in.text(4);
    const QString employee = in.text(5);
    const QDate date = in.date(6);

    SqlConditions where;
    where.add(QStringLiteral("K.NRPROPOSKOV = ?"), {proposal})
        .add(QStringLiteral("K.NRVERPROPKOV = ?"), {version});
    if (!anyValue(typeFlag))
        where.add(QStringLiteral("K.CDTIPOSERV = ?"), {type});
    SqlConditions agenda;
    agenda.add(QStringLiteral("A.NRPROPOSKOV = K.NRPROPOSKOV AND A.NRVERPROPKOV = K.NRVERPROPKOV"))
        .add(QStringLiteral("A.CDCLIENTE = ?"), {client})
        .add(QStringLiteral("A.CDFUNC = ?"), {employee});
    if (date.isValid())
        agenda.add(QStringLiteral("A.DTAGENDA = ?"), {serverdb::dateValue(date)});
    where.add(QStringLiteral("EXISTS (SELECT 1 FROM AGENDASERV A WHERE ") + agenda.joined() +
                  QStringLiteral(")"),
              agenda.values());
    return selectPacket(ctx.state<ServerConnection>().db(), layouts::cdsTipoServ(),
                        QStringLiteral("SELECT K.CDTIPOSERV, T.NMTIPOSERV, K.NRSEQAGESERV, K.NRSERVCONT"
                                       " FROM SERVPROPKOV K JOIN TIPOSERV T ON T.CDTIPOSERV = K.CDTIPOSERV") +
                            where.whereClause() +
                            QStringLiteral(" ORDER BY K.CDTIPOSERV, K.NRSEQAGESERV, K.NRSERVCONT"),
                        where.values());
}

} // namespace csa::methods

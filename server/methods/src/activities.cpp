#include "csa/contracts/layouts.h"
#include "csa/methods/methods.h"
#include "csa/methods/server_connection.h"
#include "csa/serverdb/sql_values.h"
#include "csa_activities.h"
#include "method_args.h"
#include "packet_rows.h"

namespace csa::methods {

// F, J, B, limit date: the employee's schedule items of project J, baseline B that start by today, and
// those that start later up to the limit date when one is given.
QCborValue GetAtivProj(CallContext& ctx, QCborArray& args) {
    const MethodArgs in(ctx, args, 4);
    const QString employee = in.text(0);
    const QString project = in.text(1);
    const QString baseline = in.text(2);
    const QDate limit = in.date(3);
    const ServerConnection& connection = ctx.state<ServerConnection>();
    const QDate today = connection.now().date();
    const QDate lastStart = limit.isValid() && limit > today ? limit : today;
    return selectPacket(
        connection.db(), layouts::cdsAtivProj(),
        QStringLiteral("SELECT R.CDFILIAL, R.CDPROJETO, R.NRBASELINEPR, R.CDVERCRONPRJ,"
                       " R.CDSEQCRONPRJ, R.DSITCRONOPRJ, R.DTINIITCRPRJ, R.DTFINITCRPRJ,"
                       " R.VRPERCONCPRJ FROM ITCRONPRJ R WHERE R.CDFUNC = ? AND R.CDPROJETO = ?"
                       " AND R.NRBASELINEPR = ? AND R.DTINIITCRPRJ < ?"
                       " ORDER BY R.DTINIITCRPRJ, R.CDVERCRONPRJ, R.CDSEQCRONPRJ"),
        {employee, project, baseline, serverdb::dateValue(lastStart.addDays(1))});
}

// E, D, F, C, N.
QCborValue GetAtivCSA(CallContext& ctx, QCborArray& args) {
    const MethodArgs in(ctx, args, 5);
    const QString company = in.text(0);
    const QDate date = in.date(1);
    const QString employee = in.text(2);
    const QString client = in.text(3);
    const CsaKey key{company, employee, client, date, in.text(4)};
    return csaActivities(ctx.state<ServerConnection>().db(), key);
}

// E, F, C, N, D, ref start: the employee's activities, in any CSA, whose span holds the start (both ends
// included, as the activity dialog checks its own list). Empty: no conflict.
QCborValue GetVdAtiv(CallContext& ctx, QCborArray& args) {
    const MethodArgs in(ctx, args, 6);
    const QString company = in.text(0);
    const QString employee = in.text(1);
    // The CSA itself (C, N, D) does not narrow the check: an employee works on one thing at a time.
    in.text(2);
    in.text(3);
    in.date(4);
    const QDateTime start = in.dateTime(5);
    if (!start.isValid())
        return resultOf(emptyPacket(layouts::cdsVdAtiv()));
    const QVariant startValue = serverdb::timestampValue(start);
    return selectPacket(ctx.state<ServerConnection>().db(), layouts::cdsVdAtiv(),
                        QStringLiteral("SELECT A.DTHRINIAPROCSA FROM ATIVCSA A WHERE A.CDEMPRESA = ?"
                                       " AND A.CDFUNC = ? AND A.DTHRINIAPROCSA <= ? AND A.DTHRFIMAPROCSA >= ?"
                                       " ORDER BY A.DTHRINIAPROCSA"),
                        {company, employee, startValue, startValue});
}

} // namespace csa::methods

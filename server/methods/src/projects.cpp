/*
 * Answers the lookups of projects and of their baselines as data packets. The two project methods
 * take their conditions from offeredProjects, so a project picked from the list passes the later
 * check for the same client and employee. The baseline selections go through baselinesPacket,
 * which adds the column and the order to the FROM and WHERE it is given.
 */
#include "csa/contracts/layouts.h"
#include "csa/methods/methods.h"
#include "csa/methods/server_connection.h"
#include "method_args.h"
#include "packet_rows.h"
#include "project_rules.h"

#include <QCborArray>

namespace csa::methods {

namespace {

QCborValue baselinesPacket(const QSqlDatabase& db, const FieldDefs& layout, const QString& fromWhere,
                           const QVariantList& values) {
    // The fragment must start with a space and alias BASELINEPROJ as B, since the text around it
    // relies on both.
    return selectPacket(db, layout,
                        QStringLiteral("SELECT B.NRBASELINEPR") + fromWhere +
                            QStringLiteral(" ORDER BY B.NRBASELINEPR"),
                        values);
}

} // namespace

// C, F.
QCborValue GetPesqProjeto(CallContext& ctx, QCborArray& args) {
    const MethodArgs in(ctx, args, 2);
    const QString client = in.text(0);
    const SqlConditions where = offeredProjects(client, in.text(1));
    // Columns fill the layout's fields by position, so their order here must follow
    // cdsPesqProjeto; GetVdProjeto selects the same four in another order for its own layout. The
    // code settles the order of projects with equal names.
    return selectPacket(
        ctx.state<ServerConnection>().db(), layouts::cdsPesqProjeto(),
        QStringLiteral("SELECT P.CDGRUPOPROJ, P.CDFILIAL, P.CDPROJETO, P.NMPROJETO FROM PROJETO P") +
            where.whereClause() + QStringLiteral(" ORDER BY P.NMPROJETO, P.CDPROJETO"),
        where.values());
}

// J, C, F: [the project when it is one that GetPesqProjeto offers for C and F, its baselines].
QCborValue GetVdProjeto(CallContext& ctx, QCborArray& args) {
    const MethodArgs in(ctx, args, 3);
    const QString project = in.text(0);
    const QString client = in.text(1);
    // Both selections below use these conditions, so each must have PROJETO aliased as P.
    SqlConditions where = offeredProjects(client, in.text(2));
    where.add(QStringLiteral("P.CDPROJETO = ?"), {project});
    const QSqlDatabase& db = ctx.state<ServerConnection>().db();
    QCborArray result;
    result.append(selectPacket(db, layouts::cdsVdProjeto(),
                               QStringLiteral("SELECT P.CDFILIAL, P.CDPROJETO, P.NMPROJETO, P.CDGRUPOPROJ"
                                              " FROM PROJETO P") +
                                   where.whereClause(),
                               where.values()));
    // The join is there for the conditions on P: a project not offered for this client and
    // employee gives no baselines either, and the result is then two packets without rows, not an
    // error.
    result.append(
        baselinesPacket(db, layouts::cdsPesqBaseline(),
                        QStringLiteral(" FROM BASELINEPROJ B JOIN PROJETO P ON P.CDPROJETO = B.CDPROJETO") +
                            where.whereClause(),
                        where.values()));
    return result;
}

// J.
QCborValue GetPesqBaseline(CallContext& ctx, QCborArray& args) {
    const MethodArgs in(ctx, args, 1);
    return baselinesPacket(ctx.state<ServerConnection>().db(), layouts::cdsPesqBaseline(),
                           QStringLiteral(" FROM BASELINEPROJ B WHERE B.CDPROJETO = ?"), {in.text(0)});
}

// J, B.
QCborValue GetVdBaseline(CallContext& ctx, QCborArray& args) {
    const MethodArgs in(ctx, args, 2);
    const QString project = in.text(0);
    // The values stand in the order of the placeholders, project then baseline; an unknown pair
    // gives a packet without rows.
    return baselinesPacket(
        ctx.state<ServerConnection>().db(), layouts::cdsVdBaseline(),
        QStringLiteral(" FROM BASELINEPROJ B WHERE B.CDPROJETO = ? AND B.NRBASELINEPR = ?"),
        {project, in.text(1)});
}

} // namespace csa::methods

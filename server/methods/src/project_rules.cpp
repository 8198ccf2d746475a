/*
 * Builds the project filter that the lookup methods share, client first.
 */
#include "project_rules.h"

namespace csa::methods {

SqlConditions offeredProjects(const QString& client, const QString& employee) {
    SqlConditions where;
    where.add(QStringLiteral("P.CDCLIENTE = ?"), {client});
    // EXISTS, unlike a join, yields a project once however many schedule items match.
    if (!employee.isEmpty())
        where.add(QStringLiteral("EXISTS (SELECT 1 FROM ITCRONPRJ R WHERE R.CDFILIAL = P.CDFILIAL"
                                 " AND R.CDPROJETO = P.CDPROJETO AND R.CDFUNC = ?)"),
                  {employee});
    return where;
}

} // namespace csa::methods

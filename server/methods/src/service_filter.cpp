/*
 * Turns the arguments of the list and report methods into one filter, and the filter into SQL. The
 * two argument readers differ only in positions and meet in serviceFilter; whereClause and values
 * then walk the same members under the same tests, so each placeholder gets its value. A
 * restriction added to one has to be added to the other at the same place.
 */
#include "service_filter.h"

#include "code_list.h"
#include "csa/serverdb/sql_values.h"
#include "method_args.h"

namespace csa::methods {

namespace {

QStringList restrictingCodes(const QString& list, const QString& allFlag) {
    if (allFlag.trimmed() == QLatin1String("T"))
        return {};
    return codesOfList(list);
}

} // namespace

QString ServiceFilter::whereClause() const {
    QStringList conditions;
    if (from.isValid())
        conditions.append(QStringLiteral("S.DTSERVPREST >= ?"));
    if (to.isValid())
        conditions.append(QStringLiteral("S.DTSERVPREST < ?"));
    if (!clients.isEmpty())
        conditions.append(QStringLiteral("S.CDCLIENTE IN (%1)").arg(placeholders(clients.size())));
    if (!employees.isEmpty())
        conditions.append(QStringLiteral("S.CDFUNC IN (%1)").arg(placeholders(employees.size())));
    if (conditions.isEmpty())
        return {};
    return QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

QVariantList ServiceFilter::values() const {
    QVariantList bound;
    if (from.isValid())
        bound.append(serverdb::dateValue(from));
    // The last day is included whole: a filter that ends on the 10th binds the 11th to the "<"
    // condition, which also covers service dates that carry a time.
    if (to.isValid())
        bound.append(serverdb::dateValue(to.addDays(1)));
    for (const QString& code : clients)
        bound.append(code);
    for (const QString& code : employees)
        bound.append(code);
    return bound;
}

ServiceFilter serviceFilter(QDate from, QDate to, const QString& clientList, const QString& allClients,
                            const QString& employeeList, const QString& allEmployees) {
    return ServiceFilter{from, to, restrictingCodes(clientList, allClients),
                         restrictingCodes(employeeList, allEmployees)};
}

ServiceFilter serviceListFilter(const MethodArgs& args) {
    // Reading into locals fixes the order of the reads, which C++ leaves open among the arguments
    // of one call.
    const QDate from = args.date(0);
    const QDate to = args.date(1);
    const QString clients = args.text(2);
    const QString allClients = args.text(3);
    const QString employees = args.text(4);
    return serviceFilter(from, to, clients, allClients, employees, args.text(5));
}

ServiceFilter reportFilter(const MethodArgs& args) {
    const QString clients = args.text(0);
    const QString allClients = args.text(1);
    const QString employees = args.text(2);
    const QString allEmployees = args.text(3);
    const QDate from = args.date(4);
    return serviceFilter(from, args.date(5), clients, allClients, employees, allEmployees);
}

} // namespace csa::methods

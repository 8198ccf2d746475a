#pragma once

#include <QDate>
#include <QStringList>
#include <QVariantList>

namespace csa::methods {

class MethodArgs;

// Which CSAs a list or a report covers: service dates within [from, to] (a null date leaves that side
// open), clients and employees among the listed codes (an empty list leaves them unrestricted).
struct ServiceFilter {
    QDate from;
    QDate to;
    QStringList clients;
    QStringList employees;

    // " WHERE ..." over the service table aliased S (empty when nothing restricts), and its bound values.
    QString whereClause() const;
    QVariantList values() const;
};

// The filter of the screen: a code list restricts unless its flag is "T"; a list without codes (the four
// empty strings that cancelling the filter dialog sends, or a blank) restricts nothing.
ServiceFilter serviceFilter(QDate from, QDate to, const QString& clientList, const QString& allClients,
                            const QString& employeeList, const QString& allEmployees);

// GetServPres: first date, last date, client list, all-clients flag, employee list, all-employees flag.
ServiceFilter serviceListFilter(const MethodArgs& args);
// The report methods: client list, its flag, employee list, its flag, first date, last date.
ServiceFilter reportFilter(const MethodArgs& args);

} // namespace csa::methods

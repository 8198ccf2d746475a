#pragma once

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QVariant>

namespace csa::methods {

// The stored columns of one CSA by name, as they are about to be written.
using CsaValues = QHash<QString, QVariant>;

inline QString textOf(const CsaValues& values, const QString& field) {
    return values.value(field).toString();
}

// Checks the references of a CSA about to be written against the tables they name, running every check
// that reads one of the `touched` fields. Fills what follows from them: the branch that runs the project
// (CDFILIAL), and clears the agenda sequence of a CSA without a service type. A reference that does not
// exist (or that the employee's agenda does not hold) throws csa::Error ("refused") with the message the
// screen shows for it.
void checkReferences(const QSqlDatabase& db, CsaValues& values, const QSet<QString>& touched);

} // namespace csa::methods

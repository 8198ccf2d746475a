/*
 * Turns a Qt SQL error into a DatabaseError, adding the driver's trimmed text when there is some.
 */
#include "csa/serverdb/database_error.h"

#include <QSqlError>

namespace csa::serverdb {

void throwDatabaseError(const QString& what, const QSqlError& error) {
    const QString detail = error.text().trimmed();
    throw DatabaseError(detail.isEmpty() ? what : what % QStringLiteral(": ") % detail);
}

} // namespace csa::serverdb

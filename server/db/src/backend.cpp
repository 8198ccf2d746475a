/*
 * Maps the Backend enum to and from setting names and Qt driver names.
 */
#include "csa/serverdb/backend.h"

#include "csa/serverdb/database_error.h"

#include <QSqlDatabase>

namespace csa::serverdb {

Backend backendOf(const QSqlDatabase& db) {
    // Any driver other than QPSQL counts as SQLite, including that of an invalid connection.
    return db.driverName() == QLatin1String("QPSQL") ? Backend::Postgresql : Backend::Sqlite;
}

QString backendName(Backend backend) {
    return backend == Backend::Postgresql ? QStringLiteral("postgresql") : QStringLiteral("sqlite");
}

Backend backendFromName(const QString& name) {
    // Case and surrounding blanks are ignored, so " Postgres " selects Postgresql, although
    // backendName writes only "postgresql". The error quotes the name as given.
    const QString key = name.trimmed().toLower();
    if (key == QLatin1String("sqlite"))
        return Backend::Sqlite;
    if (key == QLatin1String("postgresql") || key == QLatin1String("postgres"))
        return Backend::Postgresql;
    throw DatabaseError(
        QStringLiteral("Banco de dados desconhecido: \"%1\" (use sqlite ou postgresql).").arg(name));
}

QString driverName(Backend backend) {
    return backend == Backend::Postgresql ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
}

} // namespace csa::serverdb

#pragma once

#include <QString>

class QSqlDatabase;

namespace csa::serverdb {

enum class Backend { Sqlite, Postgresql };

// The backend of an open connection, from its Qt driver.
Backend backendOf(const QSqlDatabase& db);

// "sqlite" or "postgresql", as written in settings.
QString backendName(Backend backend);
Backend backendFromName(const QString& name); // throws DatabaseError for an unknown name

// The Qt SQL driver of a backend: QSQLITE or QPSQL.
QString driverName(Backend backend);

} // namespace csa::serverdb

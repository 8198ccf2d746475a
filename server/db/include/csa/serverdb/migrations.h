#pragma once

#include "csa/serverdb/backend.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace csa::serverdb {

// One step of the schema history: a script in PostgreSQL types, translated for SQLite when it runs.
struct MigrationStep {
    int version = 0;
    QString description;
    QString script;
};

// The steps of this build, in order of version (1, 2, ...).
const QList<MigrationStep>& schemaMigrations();
int latestSchemaVersion();

// The version recorded in schema_version; 0 for a database without it.
int schemaVersion(const QSqlDatabase& db);

// Brings the database up to the latest version (or to targetVersion), each step in its own transaction
// that also records the step in schema_version. A step that fails leaves the database at the step before
// and throws DatabaseError. A database newer than this build is refused. Concurrent callers wait for each
// other and apply every step once.
void migrate(const QSqlDatabase& db);
void migrate(const QSqlDatabase& db, const QList<MigrationStep>& steps, int targetVersion);

// The statements of a script for a backend: comments dropped, split at ';' that ends a line (not inside a
// $$-quoted function body), column types translated for SQLite (TIMESTAMP to checked ISO-8601 TEXT, BYTEA
// to BLOB, DOUBLE PRECISION to REAL, VARCHAR(n) with a length check, since SQLite enforces no declared
// length). A comment line "-- backend: sqlite" (or postgresql) keeps the statement after it for that
// backend only.
QStringList scriptStatements(const QString& script, Backend backend);

} // namespace csa::serverdb

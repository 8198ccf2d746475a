#pragma once

#include <QString>
#include <QStringList>

// Running the PostgreSQL 15 programs of a private cluster (initdb, pg_ctl, createdb, ...), for the test
// clusters and the benchmarks' cluster.
namespace csa::testsupport {

struct PostgresOutcome {
    bool ok = false; // finished in time with exit code 0
    QString output;  // standard output and error, merged
};

// The path of a PostgreSQL 15 program.
QString postgresProgram(const QString& name);

// Runs a PostgreSQL 15 program in `workingDir`, as the postgres system user when we are root (the server
// refuses to run as root); arguments never pass through a shell. Killed after `timeoutMs`.
PostgresOutcome runPostgresProgram(const QString& name, const QStringList& arguments,
                                   const QString& workingDir, int timeoutMs);

// When we are root, hands `path` to the postgres system user; false when that fails.
bool giveToPostgresUser(const QString& path);

// The initdb arguments of a cluster in `dataDir` whose superuser is `user`: trust authentication, UTF8, C
// locale.
QStringList initdbArguments(const QString& dataDir, const QString& user);

// postgresql.conf lines of a cluster that listens only on a Unix socket in `socketDir` and keeps no
// durability (fsync, synchronous commit and full page writes off).
QString socketOnlySettings(const QString& socketDir, int port);

// Whether `name` may name a database of these clusters: lower-case letters, digits and '_'.
bool isPlainDatabaseName(const QString& name);

} // namespace csa::testsupport

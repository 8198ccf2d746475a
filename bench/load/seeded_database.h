#pragma once

#include "csa/serverdb/database_settings.h"

#include <QDate>
#include <QString>

class QTextStream;

namespace csa::bench {

class BenchCluster;

// A database filled by the server's seeding with a given number of CSAs, and what a benchmark needs to
// use it: where it is, the period that holds every CSA and the seeding's password file.
struct SeededDatabase {
    serverdb::DatabaseSettings settings;
    int size = 0;
    QDate first;          // service date of the earliest CSA
    QDate last;           // and of the latest
    QString passwordFile; // "<operator>\t<password>" lines, mode 0600
};

// Seeds the database of `size` CSAs for a backend under `dataDir`, or reuses the one an earlier run
// seeded: SQLite files in <dataDir>/sqlite, PostgreSQL databases in the cluster (nullptr for SQLite).
// Progress goes to `log`. Throws csa::Error.
SeededDatabase seededDatabase(serverdb::Backend backend, int size, const QString& dataDir,
                              const BenchCluster* cluster, QTextStream& log);

} // namespace csa::bench

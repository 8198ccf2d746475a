#pragma once

#include "csa/serverdb/database_settings.h"

#include <QtGlobal>
#include <libpq-fe.h>
#include <sqlite3.h>

// What the benchmarks that read through the databases' own C interfaces share.
namespace csa::bench {

// Folds every value read into one number, so that no read can be optimised away.
struct Checksum {
    quint64 sum = 0;
    void add(quint64 value) { sum = sum * 31 + value; }
    // A column of the statement's current row, read by its stored type.
    void addColumn(sqlite3_stmt* statement, int column);
    // A column of a single-row libpq result; a null adds nothing.
    void addValue(const PGresult* result, int column);
};

// A libpq connection to the settings' host, port, database and user; throws csa::Error.
PGconn* connectLibpq(const serverdb::DatabaseSettings& settings);

// The connection's last error, as the benchmarks report it ("libpq: ...").
QString libpqError(PGconn* connection);

} // namespace csa::bench

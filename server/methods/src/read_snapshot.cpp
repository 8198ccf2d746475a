/*
 * Begins a transaction in the constructor only when the connection has none open, and rolls it
 * back in the destructor; m_own carries that decision from one to the other.
 */
#include "read_snapshot.h"

#include "csa/serverdb/backend.h"
#include "csa/serverdb/database_error.h"
#include "csa/serverdb/sql_query.h"
#include "native_rows_backends.h"

#include <libpq-fe.h>
#include <sqlite3.h>

namespace csa::methods {

ReadSnapshot::ReadSnapshot(const QSqlDatabase& db)
    : m_db(db) {
    if (serverdb::backendOf(db) == serverdb::Backend::Postgresql) {
        const pg_conn* connection = handleOf<pg_conn>(db);
        // Only an idle connection gets its own transaction; in any other state, or without a
        // native handle, m_own stays false and the destructor leaves the connection alone.
        m_own = connection && PQtransactionStatus(connection) == PQTRANS_IDLE;
        if (m_own)
            serverdb::runStatement(db, QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"));
    } else {
        sqlite3* connection = handleOf<sqlite3>(db);
        m_own = connection && sqlite3_get_autocommit(connection);
        if (m_own)
            serverdb::runStatement(db, QStringLiteral("BEGIN DEFERRED"));
    }
}

ReadSnapshot::~ReadSnapshot() {
    if (!m_own)
        return;
    try {
        serverdb::runStatement(m_db, QStringLiteral("ROLLBACK"));
    } catch (const serverdb::DatabaseError&) {
        // a connection that failed has no transaction left to end
    }
}

} // namespace csa::methods

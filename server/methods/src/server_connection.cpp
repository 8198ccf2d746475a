/*
 * Opens one named database connection and takes it down in order; the name, made first, serves
 * both to open and to close it, and the statement cache is built on the open connection.
 */
#include "csa/methods/server_connection.h"

#include "csa/serverdb/connection.h"
#include "statement_cache.h"
#include "write_transaction.h"

#include <atomic>

namespace csa::methods {

namespace {

QString nextConnectionName() {
    // Atomic, so that connections made at the same time get different names.
    static std::atomic<quint64> counter{0};
    return QStringLiteral("csa-worker-%1").arg(++counter);
}

} // namespace

ServerConnection::ServerConnection(const serverdb::DatabaseSettings& settings, Clock clock)
    : m_name(nextConnectionName())
    , m_db(serverdb::openDatabase(settings, m_name))
    , m_statements(std::make_unique<StatementCache>(m_db))
    , m_clock(std::move(clock)) {
    checkpointAfterWrites(m_db);
}

ServerConnection::~ServerConnection() {
    m_statements.reset(); // its statements must go before the connection closes
    m_db = QSqlDatabase();
    serverdb::closeDatabase(m_name);
}

} // namespace csa::methods

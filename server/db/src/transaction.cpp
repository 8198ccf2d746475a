/*
 * Ties a database transaction to an object's lifetime: construction begins it, and destruction
 * rolls it back unless commit() succeeded.
 */
#include "csa/serverdb/transaction.h"

#include "csa/serverdb/backend.h"
#include "csa/serverdb/database_error.h"
#include "csa/serverdb/sql_query.h"

#include <QSqlError>

namespace csa::serverdb {

Transaction::Transaction(QSqlDatabase db)
    : m_db(std::move(db)) {
    // IMMEDIATE takes SQLite's write lock now, not at the first write, where a competing writer
    // could make it fail midway.
    if (backendOf(m_db) == Backend::Sqlite)
        runStatement(m_db, QStringLiteral("BEGIN IMMEDIATE"));
    else if (!m_db.transaction())
        throwDatabaseError(QStringLiteral("Não foi possível iniciar a transação"), m_db.lastError());
    m_open = true;
}

Transaction::~Transaction() {
    if (m_open)
        m_db.rollback();
}

void Transaction::commit() {
    if (!m_db.commit())
        throwDatabaseError(QStringLiteral("Não foi possível concluir a transação"), m_db.lastError());
    m_open = false;
}

} // namespace csa::serverdb

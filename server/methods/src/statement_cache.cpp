#include "statement_cache.h"

#include "csa/serverdb/backend.h"
#include "csa/serverdb/database_error.h"
#include "csa/serverdb/sql_query.h"

#include <QSqlError>
#include <algorithm>

namespace csa::methods {

struct PreparedStatement {
    QSqlQuery query;
    qsizetype valueCount = -1; // the values its first successful run bound; -1 before that run
    quint64 lastUse = 0;
    bool lent = false;
};

namespace {

// The caches of the connections of this thread, by connection name.
QHash<QString, StatementCache*>& cachesOfThisThread() {
    thread_local QHash<QString, StatementCache*> caches;
    return caches;
}

// Forward-only on SQLite, which steps its statement row by row. PostgreSQL's driver streams a forward-only
// result over the connection, which takes no other command until the rest is read or the query is
// destroyed: a kept statement stays alive, so there it reads its (small) result at once.
std::shared_ptr<PreparedStatement> prepared(const QSqlDatabase& db, const QString& sql) {
    auto statement = std::make_shared<PreparedStatement>();
    statement->query = QSqlQuery(db);
    statement->query.setForwardOnly(serverdb::backendOf(db) == serverdb::Backend::Sqlite);
    if (!statement->query.prepare(sql))
        serverdb::throwDatabaseError(QStringLiteral("Comando SQL recusado"), statement->query.lastError());
    return statement;
}

// A kept statement keeps the values bound by its last run: a run that binds fewer would silently reuse
// the others, so every run must bind as many as the first one, which the database checked.
void bindAndRun(PreparedStatement& statement, const QVariantList& values) {
    if (statement.valueCount >= 0 && statement.valueCount != values.size())
        throw serverdb::DatabaseError(QStringLiteral("Comando SQL com %1 valores em vez de %2: %3")
                                          .arg(values.size())
                                          .arg(statement.valueCount)
                                          .arg(statement.query.lastQuery()));
    serverdb::bindValues(statement.query, values);
    serverdb::execQuery(statement.query);
    statement.valueCount = values.size();
}

} // namespace

KeptStatement::KeptStatement(std::shared_ptr<PreparedStatement> statement, const QVariantList& values)
    : m_statement(std::move(statement)) {
    bindAndRun(*m_statement, values);
    m_statement->lent = true;
}

KeptStatement::~KeptStatement() {
    if (!m_statement)
        return;
    m_statement->query.finish();
    m_statement->lent = false;
}

QSqlQuery& KeptStatement::operator*() const {
    return m_statement->query;
}

StatementCache::StatementCache(QSqlDatabase db, qsizetype capacity)
    : m_db(std::move(db))
    , m_connectionName(m_db.connectionName())
    , m_capacity(std::max<qsizetype>(capacity, 1)) {
    cachesOfThisThread().insert(m_connectionName, this);
}

StatementCache::~StatementCache() {
    cachesOfThisThread().remove(m_connectionName);
}

StatementCache* StatementCache::of(const QSqlDatabase& db) {
    return cachesOfThisThread().value(db.connectionName());
}

std::shared_ptr<PreparedStatement> StatementCache::kept(const QString& sql) {
    const auto found = m_statements.constFind(sql);
    if (found != m_statements.cend())
        return *found;
    std::shared_ptr<PreparedStatement> statement = prepared(m_db, sql);
    if (m_statements.size() >= m_capacity) {
        const auto oldest =
            std::min_element(m_statements.cbegin(), m_statements.cend(),
                             [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
        m_statements.erase(oldest);
    }
    statement->lastUse = ++m_uses;
    m_statements.insert(sql, statement);
    return statement;
}

void StatementCache::prepare(const QString& sql) {
    kept(sql);
}

KeptStatement StatementCache::run(const QString& sql, const QVariantList& values) {
    std::shared_ptr<PreparedStatement> statement = kept(sql);
    statement->lastUse = ++m_uses;
    if (statement->lent)
        statement = prepared(m_db, sql);
    return KeptStatement(std::move(statement), values);
}

KeptStatement runKept(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    if (StatementCache* cache = StatementCache::of(db))
        return cache->run(sql, values);
    return KeptStatement(prepared(db, sql), values);
}

void prepareKept(const QSqlDatabase& db, const QString& sql) {
    if (StatementCache* cache = StatementCache::of(db))
        cache->prepare(sql);
}

} // namespace csa::methods

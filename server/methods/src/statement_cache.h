#pragma once

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>
#include <memory>

namespace csa::methods {

struct PreparedStatement;

// A prepared statement lent for one run, positioned before its first row. Letting it go resets the
// statement, which ends the read it holds on SQLite (a statement left mid-result keeps its snapshot, so
// the connection's next write transaction would find it stale), and returns it to its cache.
class KeptStatement {
public:
    // Binds the values and runs the statement; throws serverdb::DatabaseError.
    KeptStatement(std::shared_ptr<PreparedStatement> statement, const QVariantList& values);
    ~KeptStatement();
    KeptStatement(KeptStatement&&) noexcept = default;
    KeptStatement(const KeptStatement&) = delete;
    KeptStatement& operator=(const KeptStatement&) = delete;
    KeptStatement& operator=(KeptStatement&&) = delete;

    QSqlQuery& operator*() const;
    QSqlQuery* operator->() const { return &**this; }

private:
    std::shared_ptr<PreparedStatement> m_statement;
};

// The prepared statements of one database connection, kept by SQL text, so that a statement that the
// write methods run on every call is parsed once per connection rather than on every call (on SQLite,
// inside the write lock). Texts carry placeholders only, never values, so a handful of statements cover
// every call; the least recently used one goes when `capacity` are kept. A cache registers itself for
// its connection on the thread that makes it (connections are used by their own thread only), where
// runKept() finds it.
class StatementCache {
public:
    static constexpr qsizetype kCapacity = 64;

    explicit StatementCache(QSqlDatabase db, qsizetype capacity = kCapacity);
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // The cache of the connection on this thread, if it has one.
    static StatementCache* of(const QSqlDatabase& db);

    // Prepares the statement now, unless it is kept already. Throws serverdb::DatabaseError.
    void prepare(const QString& sql);
    // Binds the values to the statement of `sql` and runs it. While the statement is lent, a run of the
    // same text gets a statement of its own. Throws serverdb::DatabaseError.
    KeptStatement run(const QString& sql, const QVariantList& values);

    qsizetype size() const { return m_statements.size(); }
    bool keeps(const QString& sql) const { return m_statements.contains(sql); }

private:
    std::shared_ptr<PreparedStatement> kept(const QString& sql);

    QSqlDatabase m_db;
    QString m_connectionName;
    qsizetype m_capacity;
    quint64 m_uses = 0;
    QHash<QString, std::shared_ptr<PreparedStatement>> m_statements;
};

// Runs the statement through the cache of the connection, or, on a connection without one, through a
// statement prepared for this run. Throws serverdb::DatabaseError.
KeptStatement runKept(const QSqlDatabase& db, const QString& sql, const QVariantList& values);

// Prepares the statement in the cache of the connection ahead of its first run; nothing on a connection
// without a cache.
void prepareKept(const QSqlDatabase& db, const QString& sql);

} // namespace csa::methods

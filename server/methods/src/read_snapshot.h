#pragma once

#include <QSqlDatabase>

namespace csa::methods {

// One snapshot of the database for the several selections of one read, so that together they are what
// one selection would have read: a read-only repeatable-read transaction on PostgreSQL, a deferred one on
// SQLite (whose first read fixes what the rest see). When the connection's own transaction is open, the
// read is part of it instead. Ending it rolls back what it began (it only read). Throws
// serverdb::DatabaseError.
class ReadSnapshot {
public:
    explicit ReadSnapshot(const QSqlDatabase& db);
    ~ReadSnapshot();
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    QSqlDatabase m_db;
    bool m_own = false;
};

} // namespace csa::methods

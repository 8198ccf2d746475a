#pragma once

#include "csa/serverdb/transaction.h"

#include <QSqlDatabase>
#include <mutex>

namespace csa::methods {

// The transaction of a write method. SQLite lets one writer at a time into a database, and a writer
// that finds it taken polls SQLite's busy handler with growing sleeps: among many at once some keep
// missing their turn until the busy time-out refuses them ("database is locked"). So the writers of this
// process first queue here, and each takes the write lock as soon as the one before lets it go. (Writers
// of other processes still meet the busy time-out.) PostgreSQL locks rows and needs no queue.
//
// On a connection prepared by checkpointAfterWrites(), the checkpoint that SQLite runs in the commit
// that fills its log runs after the next writer has had its turn.
class WriteTransaction {
public:
    explicit WriteTransaction(const QSqlDatabase& db);
    void commit();

private:
    std::unique_lock<std::mutex> m_turn; // taken before the transaction begins, let go after it ends
    serverdb::Transaction m_transaction;
};

// SQLite copies its write-ahead log back into the database in the commit that brings the log to 1000
// pages, which makes that commit take several times as long. On this SQLite connection, a commit of a
// WriteTransaction leaves that copy until it has let the next writer in; other commits copy as before.
// Nothing on PostgreSQL.
void checkpointAfterWrites(const QSqlDatabase& db);

} // namespace csa::methods

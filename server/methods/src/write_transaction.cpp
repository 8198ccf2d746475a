/*
 * Lines up this process's SQLite writers on one mutex and moves the log's checkpoint out of the
 * commit. The constructor takes the turn before it begins the transaction; commit() ends the
 * transaction, gives up the turn and only then runs a checkpoint that fell due. The hook reports
 * that checkpoint through t_checkpointDue, which works because SQLite calls it on the committing
 * thread.
 */
#include "write_transaction.h"

#include "csa/serverdb/backend.h"

#include <QSqlDriver>
#include <QVariant>
#include <sqlite3.h>
#include <utility>

namespace csa::methods {

namespace {

constexpr int kCheckpointPages = 1000; // SQLite's own threshold

// A connection is used by its own thread only, so its commit and its log's hook run on that thread.
thread_local bool t_inWriteCommit = false;
thread_local sqlite3* t_checkpointDue = nullptr;

// SQLite passes the log's size after each commit: 999 pages do nothing, 1000 call for a
// checkpoint. The result of the checkpoint is not returned, since any other code than SQLITE_OK
// would make the finished commit report an error.
int checkpointWhenFull(void*, sqlite3* db, const char*, int pages) {
    if (pages < kCheckpointPages)
        return SQLITE_OK;
    if (t_inWriteCommit)
        t_checkpointDue = db;
    else
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    return SQLITE_OK;
}

sqlite3* sqliteHandle(const QSqlDatabase& db) {
    if (serverdb::backendOf(db) != serverdb::Backend::Sqlite)
        return nullptr;
    const QVariant handle = db.driver()->handle();
    return handle.isValid() ? *static_cast<sqlite3* const*>(handle.constData()) : nullptr;
}

std::unique_lock<std::mutex> turnToWrite(const QSqlDatabase& db) {
    static std::mutex sqliteWriters;
    if (serverdb::backendOf(db) != serverdb::Backend::Sqlite)
        return {};
    return std::unique_lock<std::mutex>(sqliteWriters);
}

// Marks the commit of a write transaction for the log's hook.
struct WriteCommit {
    WriteCommit() {
        t_inWriteCommit = true;
        t_checkpointDue = nullptr;
    }
    // A destructor clears the mark so that a commit that throws does not leave it set for later
    // commits on this thread.
    ~WriteCommit() { t_inWriteCommit = false; }
    WriteCommit(const WriteCommit&) = delete;
    WriteCommit& operator=(const WriteCommit&) = delete;
};

} // namespace

WriteTransaction::WriteTransaction(const QSqlDatabase& db)
    : m_turn(turnToWrite(db))
    , m_transaction(db) {}

void WriteTransaction::commit() {
    {
        const WriteCommit marked;
        m_transaction.commit();
    }
    if (m_turn.owns_lock())
        m_turn.unlock();
    if (sqlite3* due = std::exchange(t_checkpointDue, nullptr))
        sqlite3_wal_checkpoint_v2(due, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

void checkpointAfterWrites(const QSqlDatabase& db) {
    // A connection has one such hook, and SQLite's automatic checkpoint is itself one. Setting
    // this replaces it, which is why checkpointWhenFull() must also serve ordinary commits.
    if (sqlite3* handle = sqliteHandle(db))
        sqlite3_wal_hook(handle, checkpointWhenFull, nullptr);
}

} // namespace csa::methods

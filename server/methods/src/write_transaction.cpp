#include "write_transaction.h"

#include "csa/serverdb/backend.h"

namespace csa::methods {

namespace {

std::unique_lock<std::mutex> turnToWrite(const QSqlDatabase& db) {
    static std::mutex sqliteWriters;
    if (serverdb::backendOf(db) != serverdb::Backend::Sqlite)
        return {};
    return std::unique_lock<std::mutex>(sqliteWriters);
}

} // namespace

WriteTransaction::WriteTransaction(const QSqlDatabase& db)
    : m_turn(turnToWrite(db))
    , m_transaction(db) {}

} // namespace csa::methods

#pragma once

#include "csa/net/call_context.h"
#include "csa/serverdb/database_settings.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <functional>
#include <memory>

namespace csa::methods {

class StatementCache;

// The server's wall clock (csa::nowWallClock by default); tests pass a fixed one.
using Clock = std::function<QDateTime()>;

// What the methods of one client connection share: the worker thread's own database connection, the
// statements prepared on it (kept until it closes; see statement_cache.h) and the server's clock. Made
// and destroyed on the connection's worker thread.
class ServerConnection : public ConnectionState {
public:
    ServerConnection(const serverdb::DatabaseSettings& settings, Clock clock);
    ~ServerConnection() override;
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    const QSqlDatabase& db() const { return m_db; }
    QDateTime now() const { return m_clock(); }

private:
    QString m_name;
    QSqlDatabase m_db;
    std::unique_ptr<StatementCache> m_statements;
    Clock m_clock;
};

} // namespace csa::methods

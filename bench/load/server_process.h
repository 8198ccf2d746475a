#pragma once

#include "csa/serverdb/database_settings.h"

#include <QProcess>
#include <QString>
#include <QVariantMap>

namespace csa::bench {

// "csa-server serve" on loopback for one database, in a child process, so that its memory and CPU stay
// apart from the client's. Its call log goes to a file; the method durations in it are the server's own
// share of a call.
class ServerProcess {
public:
    // Starts the server and waits until it accepts connections; throws csa::Error with its log otherwise.
    // `server` holds keys of the [server] group of its settings (docs/server-settings.md); `port` 0 takes
    // a free one.
    ServerProcess(const serverdb::DatabaseSettings& database, const QString& logFile,
                  const QVariantMap& server = {}, quint16 port = 0);
    ~ServerProcess(); // SIGTERM, then waits for the process to end
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    quint16 port() const { return m_port; }
    qint64 processId() const { return m_process.processId(); }
    const QString& logFile() const { return m_logFile; }

    // Milliseconds the server spent in the latest logged call of `method`; -1 when none is logged.
    double lastCallMs(const QString& method) const;

private:
    QString log() const;

    QString m_logFile;
    QProcess m_process;
    quint16 m_port = 0;
};

} // namespace csa::bench

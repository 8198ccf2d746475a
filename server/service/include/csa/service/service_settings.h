#pragma once

#include "csa/net/remote_server.h"
#include "csa/serverdb/database_settings.h"

#include <QHostAddress>
#include <QProcessEnvironment>

class QSettings;

namespace csa::service {

inline constexpr quint16 kDefaultPort = 7450;

// How csa-server serves: where it listens, how long a session lasts, how it holds its connections
// (limits, time-outs, threads, the optional TLS files) and the database.
struct ServiceSettings {
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = kDefaultPort;
    qint64 sessionLifetimeSeconds = 12 * 3600;
    ServerOptions server;
    serverdb::DatabaseSettings database;
};

// Reads the [server] group and the [database] group, then lets the environment override
// (CSA_SERVER_ADDRESS, CSA_SERVER_PORT, CSA_SERVER_MAX_FRAME_MB and the database's own variables). The
// keys, their defaults and ranges are in docs/server-settings.md. Throws csa::Error for a value that does
// not parse or is out of range.
ServiceSettings
readServiceSettings(const QSettings& settings,
                    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

} // namespace csa::service

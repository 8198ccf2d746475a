#pragma once

#include "csa/net/frame.h"
#include "csa/serverdb/database_settings.h"

#include <QHostAddress>
#include <QProcessEnvironment>

class QSettings;

namespace csa::service {

inline constexpr quint16 kDefaultPort = 7450;

// How csa-server serves: where it listens, how long a session lasts, the optional TLS files and the
// database.
struct ServiceSettings {
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = kDefaultPort;
    qint64 sessionLifetimeSeconds = 12 * 3600;
    int sessionCheckSeconds = 30; // how late a revoked session or an inactive operator may be noticed
    int maxConnections = 1000;
    int signOnFailureDelayMs = 1000;
    // The largest frame either way once signed on; a list of 1,000,000 CSAs is a packet of about 520 MB.
    qsizetype maxFrameBytes = kDefaultMaxFrameBytes;
    QString tlsCertificateFile;
    QString tlsPrivateKeyFile;
    serverdb::DatabaseSettings database;
};

// Reads the [server] group (address, port, session_hours, session_check_seconds, max_connections,
// max_frame_mb, tls_certificate, tls_private_key) and the [database] group, then lets the environment
// override (CSA_SERVER_ADDRESS, CSA_SERVER_PORT, CSA_SERVER_MAX_FRAME_MB and the database's own
// variables). Throws csa::Error for a value that does not parse or is out of range.
ServiceSettings
readServiceSettings(const QSettings& settings,
                    const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

} // namespace csa::service

#pragma once

#include "csa/net/remote_server.h"

#include <QSslConfiguration>
#include <optional>

namespace csa {

// Everything a connection needs from its server, fixed when the server starts listening.
struct ServerConfig {
    MethodTable methods;
    std::shared_ptr<Authenticator> authenticator;
    ConnectionStateFactory stateFactory;
    CallLogger logger;
    ServerOptions options;
    std::optional<QSslConfiguration> tls;
    std::shared_ptr<SignOnThrottle> throttle; // the server's, for all its connections
};

// The server side of TLS from PEM files; throws csa::Error naming the file that failed.
QSslConfiguration loadServerTls(const QString& certificateFile, const QString& privateKeyFile);

} // namespace csa

#pragma once

#include "csa/net/call_dispatcher.h"
#include "csa/net/frame.h"

#include <QHostAddress>
#include <memory>

namespace csa {

struct ServerOptions {
    qsizetype maxFrameBytes = kDefaultMaxFrameBytes;
    qsizetype maxFrameBytesBeforeSignOn = 64 * 1024; // what a stranger may send
    int signOnTimeoutMs = 30000;                     // a connection that has not signed on by then is dropped
    int maxConnections = 1000;
    DispatchSettings dispatch;
    QString tlsCertificateFile; // both PEM files set: every connection is TLS
    QString tlsPrivateKeyFile;
};

using ConnectionStateFactory = std::function<std::unique_ptr<ConnectionState>()>;

// Serves remote data modules over TCP: each client connection gets its own worker thread, its own state
// (made by the factory on that thread, destroyed there) and its own CallDispatcher. The listening socket
// runs on a thread of its own as well, so the server needs no event loop from its caller.
class RemoteServer {
public:
    explicit RemoteServer(std::shared_ptr<Authenticator> authenticator, ServerOptions options = {});
    ~RemoteServer(); // stops
    RemoteServer(const RemoteServer&) = delete;
    RemoteServer& operator=(const RemoteServer&) = delete;

    // Setup; takes effect at the next listen().
    void addMethod(const QString& module, const QString& method, Handler handler);
    void setConnectionStateFactory(ConnectionStateFactory factory);
    void setCallLogger(CallLogger logger); // called on worker threads

    // Starts listening (port 0: any free port); throws csa::Error when the address or the TLS files fail.
    void listen(const QHostAddress& address, quint16 port);
    bool isListening() const;
    quint16 serverPort() const;
    int connectionCount() const;

    // Stops listening, closes every connection and joins every worker (a running call ends first).
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace csa

#pragma once

#include "csa/net/call_dispatcher.h"
#include "csa/net/frame.h"

#include <QHostAddress>
#include <memory>

namespace csa {

// How a server holds its connections. Every limit has a default for a server of one site; see
// docs/server-settings.md for what each means to the people who run it.
struct ServerOptions {
    qsizetype maxFrameBytes = kDefaultMaxFrameBytes;
    qsizetype maxFrameBytesBeforeSignOn = 64 * 1024; // what a stranger may send
    int signOnTimeoutMs = 30000;                     // a connection that has not signed on by then is dropped
    int frameTimeoutMs = 30000;         // a frame must be in whole this long after its first bytes came
    int idleTimeoutMs = 30 * 60 * 1000; // a signed-on connection without calls for so long is closed
    int maxConnections = 10000;         // at once; the descriptors the process may open can lower it
    int maxStrangersPerAddress = 64;    // connections not signed on yet from one address
    int signedOnSharePercent = 50;      // of the capacity, kept for signed-on connections
    int ioThreads = 2;                  // threads that own the sockets
    int workers = defaultWorkers();     // threads that run the calls, each with its own state
    int descriptorsPerWorker = 4;       // what a worker's state may hold open (a database and its files)
    DispatchSettings dispatch;
    SignOnThrottleSettings signOnThrottle; // refused sign-ons by operator code and by address
    QString tlsCertificateFile;            // both PEM files set: every connection is TLS
    QString tlsPrivateKeyFile;

    // Twice the processors, at least 4 and at most 32.
    static int defaultWorkers();
};

// What a listening server can hold, from its options and the descriptors of the process.
struct ServerCapacity {
    int connections = 0; // at once
    int strangers = 0;   // of them not signed on yet
    int strangersPerAddress = 0;
    int descriptorLimit = 0;
    bool boundByDescriptors = false;
};

using ConnectionStateFactory = std::function<std::unique_ptr<ConnectionState>()>;

// Serves remote data modules over TCP. A few I/O threads own every socket (an idle connection costs a
// descriptor and a little memory, no thread); calls run in order per connection on a fixed pool of
// workers, each with its own state (made by the factory on that worker's thread, destroyed there). New
// connections beyond the capacity, beyond the strangers' share or beyond what one address may hold
// before signing on are closed at once. The listening socket runs on a thread of its own as well, so
// the server needs no event loop from its caller.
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
    ServerCapacity capacity() const; // of the latest listen()
    int connectionCount() const;

    // Stops listening, closes every connection and joins every worker (a running call ends first).
    void stop();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace csa

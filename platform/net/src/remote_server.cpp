/*
 * Runs a server from a stored setup. listen() copies the setup, starts the workers and I/O
 * threads, works out how many connections the descriptors allow, and starts the listener last.
 * Each accepted socket is counted on the listener's thread and then posted to an I/O thread, which
 * builds its connection and keeps it. stop() takes all this down from the listener inwards, and
 * listen() and the destructor both call it.
 */
#include "csa/net/remote_server.h"

#include "client_connection.h"
#include "csa/net/descriptors.h"
#include "csa/net/transport.h"
#include "io_thread.h"
#include "listener_thread.h"
#include "refusal_log.h"
#include "server_log.h"
#include "worker_pool.h"

#include <unistd.h>

namespace csa {

namespace {

// Descriptors kept aside beyond the connections: the process's own files, the libraries' and a margin.
constexpr int kDescriptorMargin = 32;

ServerCapacity capacityOf(const ServerOptions& options) {
    ServerCapacity capacity;
    capacity.descriptorLimit = descriptorLimit();
    const int threads = options.ioThreads + 1; // each event loop holds a wake-up descriptor
    // With a limit of 1024, 20 descriptors open, 4 I/O threads and 8 workers of 3 descriptors
    // each, 1024 - 20 - 5 - 24 - 32 leaves 943 for connections.
    const int budget = capacity.descriptorLimit - openDescriptorCount() - threads -
                       options.workers * options.descriptorsPerWorker - kDescriptorMargin;
    // A negative budget gives a capacity of 0 and not an error; boundByDescriptors then tells why.
    capacity.connections = qBound(0, budget, options.maxConnections);
    capacity.boundByDescriptors = budget < options.maxConnections;
    const int share = qBound(0, options.signedOnSharePercent, 100);
    // Widened because the product with 100 can overflow an int. With 943 connections and a share
    // of 75 percent, 943 * 25 / 100 gives 235 strangers, rounded down in favour of the signed-on.
    capacity.strangers = int(qint64(capacity.connections) * (100 - share) / 100);
    capacity.strangersPerAddress = qMin(options.maxStrangersPerAddress, capacity.strangers);
    return capacity;
}

// An accepted socket on its way to its I/O thread; closed when it never gets there.
struct AcceptedSocket {
    int descriptor;
    quint16 peerPort;
    AdmissionTicket ticket;

    AcceptedSocket(int fd, quint16 port, AdmissionTicket admitted)
        : descriptor(fd)
        , peerPort(port)
        , ticket(std::move(admitted)) {}
    // Covers a task dropped before it ran and a connection that failed to start; -1 marks a
    // descriptor that has found another owner.
    ~AcceptedSocket() {
        if (descriptor >= 0)
            ::close(descriptor);
    }
    AcceptedSocket(const AcceptedSocket&) = delete;
    AcceptedSocket& operator=(const AcceptedSocket&) = delete;
};

} // namespace

struct RemoteServer::Impl {
    ServerConfig setup;
    quint16 port = 0;
    ServerCapacity capacity;

    // Of the server that listens, made by listen() and ended by stop() in reverse order.
    std::shared_ptr<const ServerConfig> active;
    std::shared_ptr<ConnectionCounts> counts;
    std::unique_ptr<WorkerPool> workers;
    std::vector<std::unique_ptr<IoThread>> ioThreads;
    std::unique_ptr<RefusalLog> refusals;
    std::unique_ptr<ListenerThread> listener;
    size_t nextIoThread = 0;

    void accept(int descriptor, const QHostAddress& peer, quint16 peerPort);
};

// On the listener's thread.
void RemoteServer::Impl::accept(int descriptor, const QHostAddress& peer, quint16 peerPort) {
    // Admission comes before the ticket exists, so a refused connection has no place to give back.
    const Refusal refusal = counts->admit(peer);
    if (refusal != Refusal::None) {
        ::close(descriptor);
        refusals->refused(refusal, peer);
        return;
    }
    // Deals the connections out in turn. The index needs no lock, being used on the listener's
    // thread only, and listen() makes at least one I/O thread, so the divisor is not 0.
    IoThread& thread = *ioThreads[nextIoThread++ % ioThreads.size()];
    // Shared because std::function must be copyable and neither the ticket nor the descriptor's
    // ownership can be copied.
    auto accepted = std::make_shared<AcceptedSocket>(descriptor, peerPort, AdmissionTicket(counts, peer));
    thread.post([config = active, pool = workers.get(), &thread, accepted] {
        auto connection =
            std::make_shared<ClientConnection>(*config, *pool, thread, std::move(accepted->ticket));
        // On failure the descriptor is still in `accepted`, which closes it, while the ticket goes
        // with the connection.
        if (connection->start(accepted->descriptor, accepted->peerPort)) {
            accepted->descriptor = -1; // the socket owns it now
            thread.keep(std::move(connection));
        }
    });
}

RemoteServer::RemoteServer(std::shared_ptr<Authenticator> authenticator, ServerOptions options)
    : d(std::make_unique<Impl>()) {
    d->setup.authenticator = std::move(authenticator);
    d->setup.options = std::move(options);
}

RemoteServer::~RemoteServer() {
    stop();
}

int ServerOptions::defaultWorkers() {
    // Twice the thread count, kept within 4 and 32: 1 gives 4, 8 gives 16 and 24 gives 32.
    return qBound(4, 2 * QThread::idealThreadCount(), 32);
}

void RemoteServer::addMethod(const QString& module, const QString& method, Handler handler) {
    d->setup.methods.add(module, method, std::move(handler));
}

void RemoteServer::setConnectionStateFactory(ConnectionStateFactory factory) {
    d->setup.stateFactory = std::move(factory);
}

void RemoteServer::setCallLogger(CallLogger logger) {
    d->setup.logger = std::move(logger);
}

void RemoteServer::listen(const QHostAddress& address, quint16 port) {
    // Calling listen() again is a restart: the earlier server ends first, even if the new one then
    // fails.
    stop();
    // The running server works on this copy, so a state factory or logger set later takes effect
    // with the next listen().
    auto config = std::make_shared<ServerConfig>(d->setup);
    const ServerOptions& options = config->options;
    // One file name is enough to ask for TLS, so a half-filled setting reaches loadServerTls()
    // instead of quietly giving a server without it. No thread has started yet, so an exception
    // here leaves nothing to undo.
    if (!options.tlsCertificateFile.isEmpty() || !options.tlsPrivateKeyFile.isEmpty())
        config->tls = loadServerTls(options.tlsCertificateFile, options.tlsPrivateKeyFile);
    config->throttle = std::make_shared<SignOnThrottle>(options.signOnThrottle);
    // The move passes on ownership, not the object, so `options` stays valid below.
    d->active = std::move(config);
    d->workers = std::make_unique<WorkerPool>(options.workers, d->active->stateFactory);
    for (int i = 0; i < qMax(1, options.ioThreads); ++i) {
        d->ioThreads.push_back(std::make_unique<IoThread>(i));
        d->ioThreads.back()->start();
    }
    d->capacity = capacityOf(options);
    const ConnectionLimits limits{d->capacity.connections, d->capacity.strangers,
                                  d->capacity.strangersPerAddress, d->capacity.boundByDescriptors};
    // The counts and the refusal log must exist before the listener starts: connections can arrive
    // before startListening() returns, and accept() reads these members without a lock.
    d->counts = std::make_shared<ConnectionCounts>(limits);
    d->refusals = std::make_unique<RefusalLog>(limits, d->capacity.descriptorLimit);
    auto listener = std::make_unique<ListenerThread>(
        address, port,
        [this](int descriptor, const QHostAddress& peer, quint16 peerPort) {
            d->accept(descriptor, peer, peerPort);
        },
        [this] { d->refusals->refused(Refusal::Descriptors, QHostAddress()); });
    const ListenerThread::Outcome outcome = listener->startListening();
    if (!outcome.listening) {
        // run() returns by itself after a failed listen, but a QThread must have finished before
        // it is destroyed, as it will be when the exception leaves.
        listener->wait();
        stop();
        throw Error(QStringLiteral("Não foi possível escutar em %1:%2 (%3).")
                        .arg(address.toString())
                        .arg(port)
                        .arg(outcome.errorString),
                    QString::fromLatin1(kConnectionFailed));
    }
    // Stored only after success, since isListening() goes by this pointer.
    d->listener = std::move(listener);
    d->port = outcome.port;
}

bool RemoteServer::isListening() const {
    return d->listener != nullptr;
}

quint16 RemoteServer::serverPort() const {
    return d->port;
}

ServerCapacity RemoteServer::capacity() const {
    return d->capacity;
}

int RemoteServer::connectionCount() const {
    // Null until the first listen(); stop() leaves the counts in place, so they can still be read
    // afterwards.
    return d->counts ? d->counts->total() : 0;
}

// The listener first, so nothing new comes; then every socket closes, the running calls end and their
// replies are dropped, and last the I/O threads destroy their connections.
void RemoteServer::stop() {
    if (d->listener) {
        d->listener->quit();
        d->listener->wait();
        d->listener.reset();
    }
    // Posted because each thread's connections may be touched only on that thread.
    for (const auto& thread : d->ioThreads)
        thread->post([io = thread.get()] { io->abortAll(); });
    if (d->workers)
        d->workers->stop();
    d->workers.reset();
    // Each IoThread's destructor quits its loop and waits, so this returns once all of them have
    // ended.
    d->ioThreads.clear();
    // Only the listener's thread writes to the log, and it has ended by now.
    d->refusals.reset();
    d->port = 0;
}

} // namespace csa

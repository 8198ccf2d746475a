#include "csa/net/remote_server.h"

#include "connection_thread.h"
#include "csa/net/transport.h"
#include "listener_thread.h"
#include "server_log.h"

#include <QMutex>
#include <QTcpSocket>
#include <algorithm>
#include <vector>

namespace csa {

struct RemoteServer::Impl {
    ServerConfig setup;
    std::unique_ptr<ListenerThread> listener;
    quint16 port = 0;

    mutable QMutex mutex; // guards workers and active
    std::vector<std::unique_ptr<ConnectionThread>> workers;
    std::shared_ptr<const ServerConfig> active;

    void accept(qintptr socketDescriptor);
    void reapFinished();
};

void RemoteServer::Impl::accept(qintptr socketDescriptor) {
    const QMutexLocker lock(&mutex);
    reapFinished();
    if (int(workers.size()) >= active->options.maxConnections) {
        qCWarning(lcNetServer) << "connection refused: limit of" << active->options.maxConnections
                               << "reached";
        QTcpSocket refused;
        refused.setSocketDescriptor(socketDescriptor);
        refused.abort();
        return;
    }
    workers.push_back(std::make_unique<ConnectionThread>(socketDescriptor, active));
    workers.back()->start();
}

void RemoteServer::Impl::reapFinished() {
    std::erase_if(workers, [](const std::unique_ptr<ConnectionThread>& worker) {
        if (!worker->isFinished())
            return false;
        worker->wait();
        return true;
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
    stop();
    auto config = std::make_shared<ServerConfig>(d->setup);
    const ServerOptions& options = config->options;
    if (!options.tlsCertificateFile.isEmpty() || !options.tlsPrivateKeyFile.isEmpty())
        config->tls = loadServerTls(options.tlsCertificateFile, options.tlsPrivateKeyFile);
    {
        const QMutexLocker lock(&d->mutex);
        d->active = std::move(config);
    }
    auto listener = std::make_unique<ListenerThread>(address, port,
                                                     [this](qintptr descriptor) { d->accept(descriptor); });
    const ListenerThread::Outcome outcome = listener->startListening();
    if (!outcome.listening) {
        listener->wait();
        throw Error(QStringLiteral("Não foi possível escutar em %1:%2 (%3).")
                        .arg(address.toString())
                        .arg(port)
                        .arg(outcome.errorString),
                    QString::fromLatin1(kConnectionFailed));
    }
    d->listener = std::move(listener);
    d->port = outcome.port;
}

bool RemoteServer::isListening() const {
    return d->listener != nullptr;
}

quint16 RemoteServer::serverPort() const {
    return d->port;
}

int RemoteServer::connectionCount() const {
    const QMutexLocker lock(&d->mutex);
    return int(
        std::count_if(d->workers.begin(), d->workers.end(),
                      [](const std::unique_ptr<ConnectionThread>& worker) { return !worker->isFinished(); }));
}

void RemoteServer::stop() {
    if (d->listener) {
        d->listener->quit();
        d->listener->wait();
        d->listener.reset();
    }
    std::vector<std::unique_ptr<ConnectionThread>> workers;
    {
        const QMutexLocker lock(&d->mutex);
        workers.swap(d->workers);
    }
    for (const auto& worker : workers)
        worker->quit();
    for (const auto& worker : workers)
        worker->wait();
    d->port = 0;
}

} // namespace csa

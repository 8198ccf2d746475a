/*
 * Builds a RemoteServer from the service settings and forwards listening, port, capacity,
 * connection count and stopping to it. The constructor hands over the authenticator,
 * connection-state factory, call logger and module methods, so all are in place before listen()
 * can be called.
 */
#include "csa/service/module_server.h"

#include "call_log.h"
#include "csa/data/datetime.h"
#include "csa/net/remote_server.h"
#include "csa/service/database_authenticator.h"

namespace csa::service {

ModuleServer::ModuleServer(const ServiceSettings& settings, ServerClocks clocks)
    : m_settings(settings) {
    ServerOptions options = settings.server;
    options.dispatch.utcClock = clocks.utc;
    // A SQLite connection holds its database, the write-ahead log, its index and now and then a
    // temporary file; a PostgreSQL one its socket.
    options.descriptorsPerWorker = settings.database.backend == serverdb::Backend::Sqlite ? 4 : 2;
    m_server = std::make_unique<RemoteServer>(
        std::make_shared<DatabaseAuthenticator>(settings.sessionLifetimeSeconds, clocks.utc), options);
    // An empty wall clock falls back to nowWallClock, while the UTC clock is passed on as given.
    methods::Clock wall = clocks.wall ? clocks.wall : methods::Clock(&nowWallClock);
    // The factory holds its own copies of the database settings and clock, because it can run
    // after the constructor's arguments are gone.
    m_server->setConnectionStateFactory(
        [database = settings.database, wall]() -> std::unique_ptr<ConnectionState> {
            return std::make_unique<methods::ServerConnection>(database, wall);
        });
    m_server->setCallLogger(&logCall);
    addModuleMethods(*m_server);
}

ModuleServer::~ModuleServer() = default;

void ModuleServer::listen() {
    m_server->listen(m_settings.address, m_settings.port);
}

quint16 ModuleServer::port() const {
    return m_server->serverPort();
}

ServerCapacity ModuleServer::capacity() const {
    return m_server->capacity();
}

int ModuleServer::connectionCount() const {
    return m_server->connectionCount();
}

void ModuleServer::stop() {
    m_server->stop();
}

} // namespace csa::service

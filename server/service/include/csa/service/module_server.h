#pragma once

#include "csa/methods/server_connection.h"
#include "csa/net/remote_server.h"
#include "csa/service/service_settings.h"

#include <memory>

namespace csa::service {

inline constexpr char kModuleName[] = "KOV01500.rdmContServAss";

// The clocks of a server: the wall clock of the methods and the UTC clock of the sessions. Empty members
// take the system's clocks; tests set fixed ones.
struct ServerClocks {
    methods::Clock wall;
    std::function<QDateTime()> utc;
};

// The remote data module served over TCP: sign-on against the database, one database connection per
// worker (opened on its thread), every method of the module, one log line per call.
class ModuleServer {
public:
    explicit ModuleServer(const ServiceSettings& settings, ServerClocks clocks = {});
    ~ModuleServer();
    ModuleServer(const ModuleServer&) = delete;
    ModuleServer& operator=(const ModuleServer&) = delete;

    // Listens on the configured address and port (port 0 in the settings: any free port); throws
    // csa::Error when it cannot.
    void listen();
    quint16 port() const;
    ServerCapacity capacity() const; // what the listening server can hold
    int connectionCount() const;
    void stop();

private:
    ServiceSettings m_settings;
    std::unique_ptr<RemoteServer> m_server;
};

// Registers every method of "KOV01500.rdmContServAss" with the server.
void addModuleMethods(RemoteServer& server);

} // namespace csa::service

/*
 * Builds the connection inside run(), so that it lives on the new thread, and enters the event
 * loop only when start() succeeds.
 */
#include "connection_thread.h"

#include "client_connection.h"

namespace csa {

ConnectionThread::ConnectionThread(qintptr socketDescriptor, std::shared_ptr<const ServerConfig> config)
    : m_socketDescriptor(socketDescriptor)
    , m_config(std::move(config)) {}

void ConnectionThread::run() {
    ClientConnection connection(*m_config);
    if (connection.start(m_socketDescriptor))
        exec();
}

} // namespace csa

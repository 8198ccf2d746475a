#pragma once

#include "server_config.h"

#include <QThread>

namespace csa {

// The worker thread of one client connection; it ends when the connection does or when asked to quit.
class ConnectionThread : public QThread {
public:
    ConnectionThread(qintptr socketDescriptor, std::shared_ptr<const ServerConfig> config);

protected:
    void run() override;

private:
    qintptr m_socketDescriptor;
    std::shared_ptr<const ServerConfig> m_config;
};

} // namespace csa

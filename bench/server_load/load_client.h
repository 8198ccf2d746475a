#pragma once

#include "csa/net/transport.h"

#include <QCborArray>
#include <memory>

// One synchronous client connection of the load benchmark, signed on as an operator.
class LoadClient {
public:
    LoadClient(quint16 port, const QString& operatorCode, const QString& password, qsizetype maxFrameBytes);

    // The reply of a method of the module, refused or not; throws csa::Error when the connection fails.
    csa::CallReply send(const QString& method, const QCborArray& args);
    // The same, and throws csa::Error when the server refuses the call.
    csa::CallReply call(const QString& method, const QCborArray& args);

private:
    std::unique_ptr<csa::Transport> m_transport;
    qint64 m_lastId = 0;
};

#pragma once

#include "server_config.h"

#include <QTcpSocket>
#include <QTimer>

namespace csa {

// One client on its worker thread: reads frames, dispatches the calls in order and writes the replies.
// Garbage, an oversized frame or a stalled sign-on drop the connection; the thread's event loop ends
// when the connection does.
class ClientConnection {
public:
    explicit ClientConnection(const ServerConfig& config);
    ~ClientConnection();
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    bool start(qintptr socketDescriptor); // false: nothing to serve

private:
    std::unique_ptr<QTcpSocket> takeSocket(qintptr socketDescriptor) const;
    void createState();
    void readFrames();
    void serve(const QCborValue& item);
    void send(const CallReply& reply);
    void sendPart(qint64 id, const QByteArray& part); // waits while too much is queued; throws when stuck
    void closeAfterReply();
    void drop(const QString& reason);

    const ServerConfig& m_config;
    std::unique_ptr<ConnectionState> m_state;
    std::optional<Error> m_setupError;
    std::unique_ptr<CallDispatcher> m_dispatcher;
    std::unique_ptr<QTcpSocket> m_socket;
    QString m_peer;
    QTimer m_signOnTimer;
    FrameReader m_reader;
    bool m_closing = false;
};

} // namespace csa

#pragma once

#include "csa/net/call.h"
#include "csa/net/tcp_transport.h"

#include <QCborArray>
#include <memory>

namespace operationstest {

// One desktop's connections to the system, as the host and its screen module make them: a sign-on on a
// connection of its own, then a connection that presents the session token (Resume) before its first
// call and is opened anew, with the token, whenever the other side hung up before a call, unnoticed by
// the user. A call whose connection is lost while it runs throws csa::Error with the code
// connection_failed: the one thing of a reconnect that its user sees.
class SessionClient {
public:
    SessionClient(QString host, quint16 port);

    // Throws csa::Error with the server's message when it refuses.
    void signOn(const QString& operatorCode, const QString& password);
    // Takes the session another client signed on, as a desktop's second connection does.
    void adopt(const QByteArray& token) { m_token = token; }
    // A call of the screen module; a refusal is returned, a failed connection throws csa::Error.
    csa::CallReply call(const QString& method, const QCborArray& args);
    // Closes the connection, as a desktop that ends.
    void close();

    const QByteArray& token() const { return m_token; }
    int connections() const { return m_connections; } // opened with the token so far

private:
    void connect();
    csa::CallReply exchange(const QString& module, const QString& method, const QCborArray& args);

    QString m_host;
    quint16 m_port;
    QByteArray m_token;
    std::unique_ptr<csa::TcpTransport> m_transport;
    qint64 m_lastId = 0;
    int m_connections = 0;
};

} // namespace operationstest

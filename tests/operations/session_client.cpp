/*
 * Sends calls over one transport at a time and replaces it when it is gone. signOn() uses a
 * connection of its own and keeps only the token; call() then lets connect() open one that resumes
 * the session by that token. Requests go through exchange(), which numbers them on across
 * connections.
 */
#include "session_client.h"

#include "csa/data/errors.h"
#include "csa/net/protocol.h"
#include "csa/service/module_server.h"

namespace operationstest {

namespace {

const QString kModule = QString::fromLatin1(csa::service::kModuleName);

std::unique_ptr<csa::TcpTransport> openTransport(const QString& host, quint16 port) {
    auto transport = std::make_unique<csa::TcpTransport>();
    csa::TransportSettings settings;
    settings.timeoutMs = 30000;
    transport->configure(settings);
    transport->open(host, port);
    return transport;
}

} // namespace

SessionClient::SessionClient(QString host, quint16 port)
    : m_host(std::move(host))
    , m_port(port) {}

csa::CallReply SessionClient::exchange(const QString& module, const QString& method, const QCborArray& args) {
    csa::CallRequest request;
    request.id = ++m_lastId;
    request.module = module;
    request.method = method;
    request.args = args;
    try {
        return m_transport->call(request);
    } catch (const csa::Error&) {
        // Without a transport the next call() reconnects. This call is not repeated, since the
        // server may have carried it out before the connection broke.
        m_transport.reset();
        throw;
    }
}

void SessionClient::signOn(const QString& operatorCode, const QString& password) {
    m_transport = openTransport(m_host, m_port);
    const csa::CallReply reply =
        exchange(QString(), QString::fromLatin1(csa::kSignOnMethod), {operatorCode, password});
    // Closed before the reply is judged, so a refused sign-on leaves no connection either.
    close();
    if (!reply.ok)
        throw csa::Error(reply.errorMessage, reply.errorCode);
    m_token = reply.result.toByteArray();
}

void SessionClient::connect() {
    m_transport = openTransport(m_host, m_port);
    const csa::CallReply reply = exchange(kModule, QString::fromLatin1(csa::kResumeMethod), {m_token});
    if (!reply.ok) {
        close();
        throw csa::Error(QStringLiteral("Resume: ") + reply.errorMessage, reply.errorCode);
    }
    // Sign-ons and refused resumes are not counted.
    ++m_connections;
}

csa::CallReply SessionClient::call(const QString& method, const QCborArray& args) {
    if (!m_transport || !m_transport->isOpen())
        connect();
    return exchange(kModule, method, args);
}

void SessionClient::close() {
    if (m_transport)
        m_transport->close();
    m_transport.reset();
}

} // namespace operationstest

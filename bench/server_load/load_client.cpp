/*
 * Opens a TCP connection to a server on the loopback address and signs on within the constructor,
 * so a constructed client is ready for module calls. Both request paths go through send(), which
 * numbers the requests; call() adds the check that turns a refusal into an exception.
 */
#include "load_client.h"

#include "csa/data/errors.h"
#include "csa/net/protocol.h"
#include "csa/net/tcp_transport.h"
#include "csa/service/module_server.h"

LoadClient::LoadClient(quint16 port, const QString& operatorCode, const QString& password,
                       qsizetype maxFrameBytes)
    : m_transport(std::make_unique<csa::TcpTransport>()) {
    csa::TransportSettings settings;
    settings.maxFrameBytes = maxFrameBytes;
    m_transport->configure(settings);
    m_transport->open(QStringLiteral("127.0.0.1"), port);
    call(QString::fromLatin1(csa::kSignOnMethod), {operatorCode, password});
}

csa::CallReply LoadClient::send(const QString& method, const QCborArray& args) {
    csa::CallRequest request;
    // The sign-on takes id 1, and the count rises by one per request, refused ones included.
    request.id = ++m_lastId;
    request.module = QString::fromLatin1(csa::service::kModuleName);
    request.method = method;
    request.args = args;
    return m_transport->call(request);
}

csa::CallReply LoadClient::call(const QString& method, const QCborArray& args) {
    csa::CallReply reply = send(method, args);
    if (!reply.ok)
        throw csa::Error(method + QStringLiteral(": ") + reply.errorMessage, reply.errorCode);
    return reply;
}

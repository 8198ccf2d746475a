/*
 * Connects to the server that the current session names and sends single calls over that
 * connection. A call under an existing session needs resumeSession() first, on the same transport.
 */
#include "session_transport.h"

#include "csa/data/errors.h"
#include "csa/net/protocol.h"
#include "csa/net/session.h"

namespace csa {

std::unique_ptr<Transport> openSessionTransport(int timeoutMs) {
    const Session& session = currentSession();
    TransportSettings settings;
    settings.timeoutMs = timeoutMs;
    settings.useTls = session.useTls;
    settings.caCertificatesFile = session.tlsCaFile;
    settings.maxFrameBytes = session.maxFrameBytes;
    std::unique_ptr<Transport> transport = makeTransport();
    // The settings go in before open(), which depends on the time-out and the TLS choice.
    transport->configure(settings);
    transport->open(session.host, session.port);
    return transport;
}

CallReply callOrThrow(Transport& transport, const CallRequest& request) {
    CallReply reply = transport.call(request);
    if (!reply.ok)
        throw Error(reply.errorMessage, reply.errorCode);
    return reply;
}

void resumeSession(Transport& transport, const QString& module, qint64 id) {
    CallRequest request;
    request.id = id;
    request.module = module;
    request.method = QString::fromLatin1(kResumeMethod);
    request.args.append(currentSession().token);
    callOrThrow(transport, request);
}

} // namespace csa

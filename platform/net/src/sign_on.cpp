/*
 * Signs an operator on and off, each time over a connection of its own. Signing on leaves the
 * operator code and the token in the current session, for later connections to resume; signing off
 * has to resume that session before it can end it.
 */
#include "csa/net/sign_on.h"

#include "csa/data/errors.h"
#include "csa/net/call_codec.h"
#include "csa/net/protocol.h"
#include "csa/net/session.h"
#include "session_transport.h"

namespace csa {

void signOn(const QString& operatorCode, const QString& password, int timeoutMs) {
    const std::unique_ptr<Transport> transport = openSessionTransport(timeoutMs);
    CallRequest request;
    request.id = 1;
    request.method = QString::fromLatin1(kSignOnMethod);
    request.args = {operatorCode, password};
    const CallReply reply = callOrThrow(*transport, request);
    transport->close();
    // Checked before the session is touched, so a reply without a token leaves the earlier
    // operator and token in place.
    if (!reply.result.isByteArray() || reply.result.toByteArray().isEmpty())
        throw Error(QStringLiteral("O servidor não devolveu a sessão."), QString::fromLatin1(kBadMessage));
    currentSession().operatorCode = operatorCode;
    currentSession().token = reply.result.toByteArray();
}

void signOff(int timeoutMs) {
    // Clears the token on every way out, so it is forgotten even when the server cannot be
    // reached.
    struct ForgetToken {
        ~ForgetToken() { currentSession().token.clear(); }
    } forget;
    const std::unique_ptr<Transport> transport = openSessionTransport(timeoutMs);
    resumeSession(*transport, QString(), 1);
    CallRequest request;
    request.id = 2;
    request.method = QString::fromLatin1(kSignOffMethod);
    callOrThrow(*transport, request);
    transport->close();
}

} // namespace csa

/*
 * Exchanges a password for a session token and later a token for its operator, using the database
 * of the connection that makes the call. signOn() checks the password before it opens a session;
 * resume() and signOff() need only the token. The stores are built anew on each call from the
 * ServerConnection in the CallContext, so that state must be in place first, and the object itself
 * holds nothing that a call changes.
 */
#include "csa/service/database_authenticator.h"

#include "csa/methods/server_connection.h"
#include "csa/serverdb/operators.h"
#include "csa/serverdb/sessions.h"

namespace csa::service {

namespace {

// Every session operation goes through here so that one clock both sets and judges the expiry; an
// empty clock leaves the store's own in use.
serverdb::SessionStore sessionsOf(const CallContext& ctx, const std::function<QDateTime()>& clock) {
    serverdb::SessionStore sessions(ctx.state<methods::ServerConnection>().db());
    if (clock)
        sessions.setClock(clock);
    return sessions;
}

} // namespace

DatabaseAuthenticator::DatabaseAuthenticator(qint64 sessionLifetimeSeconds,
                                             std::function<QDateTime()> utcClock)
    : m_lifetimeSeconds(sessionLifetimeSeconds)
    , m_utcClock(std::move(utcClock)) {}

std::optional<SignOnGrant> DatabaseAuthenticator::signOn(CallContext& ctx, const QString& operatorCode,
                                                         const QString& password) {
    if (!serverdb::OperatorStore(ctx.state<methods::ServerConnection>().db())
             .verifyPassword(operatorCode, password))
        return std::nullopt;
    serverdb::SessionStore sessions = sessionsOf(ctx, m_utcClock);
    sessions.purge();
    const QByteArray token = sessions.open(operatorCode, m_lifetimeSeconds);
    // The session is read back so that the grant carries the operator code and expiry as stored,
    // not as typed or computed here.
    const std::optional<serverdb::ActiveSession> session = sessions.find(token);
    if (!session) // the operator was made inactive meanwhile
        return std::nullopt;
    return SignOnGrant{session->operatorCode, token, session->expiresUtc};
}

std::optional<SessionGrant> DatabaseAuthenticator::resume(CallContext& ctx, const QByteArray& token) {
    const std::optional<serverdb::ActiveSession> session = sessionsOf(ctx, m_utcClock).find(token);
    if (!session)
        return std::nullopt;
    return SessionGrant{session->operatorCode, session->expiresUtc};
}

void DatabaseAuthenticator::signOff(CallContext& ctx, const QByteArray& token) {
    sessionsOf(ctx, m_utcClock).revoke(token);
}

} // namespace csa::service

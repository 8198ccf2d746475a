#include "csa/service/database_authenticator.h"

#include "csa/methods/server_connection.h"
#include "csa/serverdb/operators.h"
#include "csa/serverdb/sessions.h"

namespace csa::service {

namespace {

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
    return SignOnGrant{operatorCode, sessions.open(operatorCode, m_lifetimeSeconds)};
}

std::optional<QString> DatabaseAuthenticator::resume(CallContext& ctx, const QByteArray& token) {
    return sessionsOf(ctx, m_utcClock).operatorOf(token);
}

void DatabaseAuthenticator::signOff(CallContext& ctx, const QByteArray& token) {
    sessionsOf(ctx, m_utcClock).revoke(token);
}

} // namespace csa::service

#pragma once

#include "csa/net/authenticator.h"

#include <QDateTime>
#include <functional>

namespace csa::service {

// Sign-on against the operators table (salted PBKDF2 hashes) with sessions in the sessions table: a
// random 32-byte token per sign-on, stored only as its SHA-256, expiring after the lifetime and revoked
// by a sign-off or by an administrator; an operator made inactive loses every session. The periodic
// re-check of a live connection is a resume of its token. Works on the connection's own database
// (csa::methods::ServerConnection), so it is safe on every worker thread and every server process sees
// the same sessions.
class DatabaseAuthenticator : public Authenticator {
public:
    // `utcClock` is the sessions' clock (the current UTC time when empty).
    explicit DatabaseAuthenticator(qint64 sessionLifetimeSeconds, std::function<QDateTime()> utcClock = {});

    std::optional<SignOnGrant> signOn(CallContext& ctx, const QString& operatorCode,
                                      const QString& password) override;
    std::optional<SessionGrant> resume(CallContext& ctx, const QByteArray& token) override;
    void signOff(CallContext& ctx, const QByteArray& token) override;

private:
    qint64 m_lifetimeSeconds;
    std::function<QDateTime()> m_utcClock;
};

} // namespace csa::service

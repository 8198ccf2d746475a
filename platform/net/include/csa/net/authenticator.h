#pragma once

#include "csa/net/call_context.h"

#include <QByteArray>
#include <QDateTime>
#include <optional>

namespace csa {

// A live session: its operator's code as the server keeps it and the UTC time it ends (invalid: no fixed
// end; only the periodic re-check can end it).
struct SessionGrant {
    QString operatorCode;
    QDateTime expiresUtc;
};

// What a successful sign-on grants: the session and its fresh token.
struct SignOnGrant {
    QString operatorCode;
    QByteArray token;
    QDateTime expiresUtc; // as in SessionGrant
};

// Checks operators and keeps their session tokens, where every server process sees them (the server's
// database). Called on the connection's worker threads, so it must be safe to use from several threads;
// ctx.state<>() gives the connection's own state. A csa::Error thrown here reaches the client as it is.
class Authenticator {
public:
    virtual ~Authenticator() = default;

    // A new session for a matching operator and password; nothing when they do not match.
    virtual std::optional<SignOnGrant> signOn(CallContext& ctx, const QString& operatorCode,
                                              const QString& password) = 0;
    // The session of a valid, unexpired, unrevoked token of an active operator; nothing otherwise.
    virtual std::optional<SessionGrant> resume(CallContext& ctx, const QByteArray& token) = 0;
    // Whether a token granted or resumed on this connection still holds: not revoked, not expired, its
    // operator still active. Asked again on a signed-on connection every
    // DispatchSettings::sessionCheckSeconds; by default it resumes the token once more.
    virtual bool stillValid(CallContext& ctx, const QByteArray& token) {
        return resume(ctx, token).has_value();
    }
    // Revokes the token.
    virtual void signOff(CallContext& ctx, const QByteArray& token) = 0;
};

} // namespace csa

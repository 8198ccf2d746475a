#pragma once

#include "csa/net/call_context.h"

#include <QByteArray>
#include <optional>

namespace csa {

// What a successful sign-on grants: the operator's code as the server keeps it and a fresh token.
struct SignOnGrant {
    QString operatorCode;
    QByteArray token;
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
    // The operator of a valid, unexpired, unrevoked token; nothing otherwise.
    virtual std::optional<QString> resume(CallContext& ctx, const QByteArray& token) = 0;
    // Revokes the token.
    virtual void signOff(CallContext& ctx, const QByteArray& token) = 0;
};

} // namespace csa

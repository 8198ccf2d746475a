#pragma once

#include "csa/net/authenticator.h"
#include "csa/net/call.h"
#include "csa/net/sign_on_throttle.h"

#include <QHash>

namespace csa {

// One served call, for the server's log. Never carries arguments, packets or passwords.
struct CallLogEntry {
    QString operatorCode; // the connection's operator; for a sign-on, the one who tried
    QString module;
    QString method;
    QString peerAddress;
    qint64 durationUs = 0;
    bool ok = false;
    QString errorCode;
};

using CallLogger = std::function<void(const CallLogEntry& entry)>;

// The handlers of a server by module and method name.
class MethodTable {
public:
    void add(const QString& module, const QString& method, Handler handler);
    bool hasModule(const QString& module) const;
    const Handler* find(const QString& module, const QString& method) const;

private:
    QHash<QString, QHash<QString, Handler>> m_modules;
};

struct DispatchSettings {
    int signOnFailureDelayMs = 1000; // how long the reply to a refused sign-on is held, against guessing
    int maxSignOnFailures = 5;       // refused sign-ons after which the connection is closed
    // How old the last check of a signed-on connection's token may be before a call asks the
    // authenticator again (0: on every call). Revocations elsewhere take effect within this time.
    int sessionCheckSeconds = 30;
    std::function<QDateTime()> utcClock; // the sessions' clock; empty: the current UTC time
};

// The calls of one connection, in order: the sign-on protocol, the refusal of every other call before
// a sign-on, the end of a session that expired or was revoked, and the mapping of handler outcomes to
// replies. Nothing a handler throws gets out. One call at a time; successive calls may run on different
// threads, each with the state of its own (a worker's database connection).
class CallDispatcher {
public:
    CallDispatcher(const MethodTable& methods, Authenticator& authenticator, DispatchSettings settings,
                   QString peerAddress, CallLogger logger = {});

    // Refused sign-ons of this connection count in `throttle`, under their operator code and `peer`, and
    // a sign-on that the throttle holds back is refused as a wrong password is.
    void throttleSignOns(std::shared_ptr<SignOnThrottle> throttle, QHostAddress peer);

    // `connection` is what the handler reaches as ctx.state<>(); `sendPart` writes a part of a long
    // result ahead of the reply; handlers get it only when the request asked for parts.
    CallReply dispatch(const CallRequest& request, ConnectionState* connection = nullptr,
                       const PartSender& sendPart = {});

    bool isSignedOn() const { return !m_token.isEmpty(); }
    const QString& operatorCode() const { return m_operatorCode; }
    // After too many refused sign-ons, or once the session ended under a signed-on connection.
    bool shouldClose() const { return m_sessionEnded || m_signOnFailures >= m_settings.maxSignOnFailures; }
    // How long the reply of the latest call is to be held before it is sent (a refused sign-on); the
    // caller waits without holding a thread.
    int replyDelayMs() const { return m_replyDelayMs; }

private:
    QCborValue run(CallContext& ctx, QCborArray& args, const CallRequest& request);
    QCborValue signOn(CallContext& ctx, const QCborArray& args);
    QCborValue resume(CallContext& ctx, const QCborArray& args);
    QCborValue signOff(CallContext& ctx);
    [[noreturn]] void refuseSignOn();
    void begin(const QString& operatorCode, const QByteArray& token, const QDateTime& expiresUtc);
    void end();
    void checkSession(CallContext& ctx);
    QDateTime utcNow() const;

    const MethodTable& m_methods;
    Authenticator& m_authenticator;
    DispatchSettings m_settings;
    QString m_peerAddress;
    CallLogger m_logger;
    std::shared_ptr<SignOnThrottle> m_throttle;
    QHostAddress m_peerHost;
    QString m_operatorCode;
    QByteArray m_token;
    QDateTime m_expiresUtc;
    QDateTime m_checkedUtc; // when the token was last found valid
    bool m_sessionEnded = false;
    int m_signOnFailures = 0;
    int m_replyDelayMs = 0;
};

} // namespace csa

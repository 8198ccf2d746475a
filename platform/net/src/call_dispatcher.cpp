/*
 * Runs a decoded request against the session of its connection and turns the outcome, exceptions
 * included, into a CallReply. Sign-on, resume and sign-off are handled here; other methods need a
 * session that passes checkSession() and are then looked up in the MethodTable. The session
 * consists of operator, token, expiry and time of the last check, which begin() sets and end()
 * clears together. Nothing here is locked, so calls on one dispatcher must not overlap, and the
 * caller reads the reply delay after each call before starting another.
 */
#include "csa/net/call_dispatcher.h"

#include "csa/net/call_codec.h"
#include "csa/net/log_text.h"
#include "csa/net/protocol.h"
#include "server_log.h"

#include <QElapsedTimer>

namespace csa {

namespace {

const QString kSignOn = QString::fromLatin1(kSignOnMethod);
const QString kResume = QString::fromLatin1(kResumeMethod);
const QString kSignOff = QString::fromLatin1(kSignOffMethod);

// The module is not looked at, so a method registered under one of these three names in the table
// cannot be reached through run().
bool isProtocolMethod(const QString& method) {
    return method == kSignOn || method == kResume || method == kSignOff;
}

Error internalError() {
    return Error(QStringLiteral("Erro interno do servidor. Tente novamente ou avise o suporte."),
                 QString::fromLatin1(kInternalError));
}

// Module and method as the client named them, fit for the log.
QString callName(const CallRequest& request) {
    return logText(request.module) + QLatin1Char('.') + logText(request.method);
}

Error badArguments(const QString& method, const QString& expected) {
    return Error(QStringLiteral("%1 espera %2.").arg(method, expected), QString::fromLatin1(kBadArgument));
}

} // namespace

// The first method of a module creates its entry; adding the same module and method again replaces
// the earlier handler.
void MethodTable::add(const QString& module, const QString& method, Handler handler) {
    m_modules[module].insert(method, std::move(handler));
}

bool MethodTable::hasModule(const QString& module) const {
    return m_modules.contains(module);
}

// The pointer leads into the table itself, so it holds only as long as the table is not changed.
const Handler* MethodTable::find(const QString& module, const QString& method) const {
    const auto moduleIt = m_modules.constFind(module);
    if (moduleIt == m_modules.cend())
        return nullptr;
    const auto methodIt = moduleIt->constFind(method);
    return methodIt == moduleIt->cend() ? nullptr : &*methodIt;
}

CallDispatcher::CallDispatcher(const MethodTable& methods, Authenticator& authenticator,
                               DispatchSettings settings, QString peerAddress, CallLogger logger)
    : m_methods(methods)
    , m_authenticator(authenticator)
    , m_settings(settings)
    , m_peerAddress(std::move(peerAddress))
    , m_logger(std::move(logger)) {}

void CallDispatcher::throttleSignOns(std::shared_ptr<SignOnThrottle> throttle, QHostAddress peer) {
    m_throttle = std::move(throttle);
    m_peerHost = std::move(peer);
}

CallReply CallDispatcher::dispatch(const CallRequest& request, ConnectionState* connection,
                                   const PartSender& sendPart) {
    QElapsedTimer timer;
    timer.start();
    // Only refuseSignOn() sets this. Without the reset, the calls after a refused sign-on would be
    // held back as well.
    m_replyDelayMs = 0;
    // Kept for the log, because a sign-off, a failed resume or an expired session clears
    // m_operatorCode during the call.
    const QString operatorBefore = m_operatorCode;
    CallContext ctx{m_operatorCode, request.module, request.method, m_peerAddress, connection};
    if (request.inParts)
        ctx.sendPart = sendPart;
    // A working copy, passed down by reference: what the handler leaves in it returns to the
    // client as refs, while request.args keeps the values received.
    QCborArray args = request.args;
    CallReply reply;
    reply.id = request.id;
    try {
        reply.result = run(ctx, args, request);
        reply.ok = true;
        // The arguments of sign-on and resume hold a password or a session token, so they are not
        // echoed in the reply.
        if (!isProtocolMethod(request.method))
            reply.refs = args;
    } catch (const Error& error) {
        reply.errorCode = error.code().isEmpty() ? QStringLiteral("error") : error.code();
        reply.errorMessage = error.message();
    } catch (const std::exception& failure) {
        // The text of an unexpected exception goes to the log only; the client gets the general
        // message.
        qCWarning(lcNetServer).noquote()
            << "method" << callName(request) << "failed:" << logText(QString::fromLocal8Bit(failure.what()));
        reply.errorCode = internalError().code();
        reply.errorMessage = internalError().message();
    } catch (...) {
        qCWarning(lcNetServer).noquote() << "method" << callName(request) << "failed";
        reply.errorCode = internalError().code();
        reply.errorMessage = internalError().message();
    }
    if (m_logger) {
        CallLogEntry entry;
        // A sign-on is logged under the operator it names, even when refused. With no arguments,
        // at(0) is undefined and becomes an empty string, so a malformed request can be logged
        // too.
        if (request.method == kSignOn)
            entry.operatorCode = loggedOperatorCode(request.args.at(0).toString());
        else
            entry.operatorCode = m_operatorCode.isEmpty() ? operatorBefore : m_operatorCode;
        entry.module = request.module;
        entry.method = request.method;
        entry.peerAddress = m_peerAddress;
        // Whole microseconds: 2,500,900 ns gives 2500. The pause after a refused sign-on is not
        // included, because the connection applies it later.
        entry.durationUs = timer.nsecsElapsed() / 1000;
        entry.ok = reply.ok;
        entry.errorCode = reply.errorCode;
        m_logger(entry);
    }
    return reply;
}

// The order of the tests matters. Sign-on and resume must work without a session, and sign-off
// comes before checkSession() so that an expired session can still be signed off.
QCborValue CallDispatcher::run(CallContext& ctx, QCborArray& args, const CallRequest& request) {
    if (request.method == kSignOn)
        return signOn(ctx, args);
    if (request.method == kResume)
        return resume(ctx, args);
    if (!isSignedOn())
        throw Error(QStringLiteral("Sessão não iniciada."), QString::fromLatin1(kNotSignedOn));
    if (request.method == kSignOff)
        return signOff(ctx);
    checkSession(ctx);
    if (!m_methods.hasModule(request.module))
        throw Error(QStringLiteral("Módulo remoto desconhecido: %1.").arg(request.module),
                    QString::fromLatin1(kUnknownModule));
    const Handler* handler = m_methods.find(request.module, request.method);
    if (!handler)
        throw Error(QStringLiteral("Método desconhecido: %1.%2.").arg(request.module, request.method),
                    QString::fromLatin1(kUnknownMethod));
    QCborValue result = (*handler)(ctx, args);
    // Caught here because replyFrame would send an undefined result as null, and the client would
    // reject a number as a bad message.
    if (!isResultValue(result)) {
        qCWarning(lcNetServer).noquote() << "method" << callName(request) << "returned no packet";
        throw internalError();
    }
    return result;
}

QCborValue CallDispatcher::signOn(CallContext& ctx, const QCborArray& args) {
    if (args.size() != 2 || !args.at(0).isString() || !args.at(1).isString())
        throw badArguments(kSignOn, QStringLiteral("o operador e a senha"));
    // Ends the previous session before the password is checked, so a failed sign-on leaves the
    // connection signed off. Arguments of the wrong count or type have thrown by now and leave
    // that session alone.
    end();
    const QString operatorCode = args.at(0).toString();
    std::optional<SignOnThrottle::Attempt> attempt;
    if (m_throttle) {
        attempt.emplace(m_throttle->begin(operatorCode, m_peerHost));
        if (!attempt->admitted())
            refuseSignOn(); // the password is not even looked at
    }
    const std::optional<SignOnGrant> grant = m_authenticator.signOn(ctx, operatorCode, args.at(1).toString());
    // An empty token counts as a refusal; resume() would not accept it later either.
    if (!grant || grant->token.isEmpty()) {
        if (attempt)
            attempt->failed();
        refuseSignOn();
    }
    if (attempt)
        attempt->succeeded();
    m_signOnFailures = 0;
    // The session takes the operator code from the grant, which may differ from the text the
    // client sent.
    begin(grant->operatorCode, grant->token, grant->expiresUtc);
    return QCborValue(m_token);
}

// The same answer, after the same pause, whether the password was wrong, the operator does not exist or
// the throttle held the sign-on back.
void CallDispatcher::refuseSignOn() {
    ++m_signOnFailures;
    // Only noted here, not waited for, so the worker is free at once. A negative setting means no
    // pause.
    m_replyDelayMs = qMax(0, m_settings.signOnFailureDelayMs);
    throw Error(QStringLiteral("Operador ou senha inválidos."), QString::fromLatin1(kSignOnFailed));
}

QCborValue CallDispatcher::resume(CallContext& ctx, const QCborArray& args) {
    if (args.size() != 1 || !args.at(0).isByteArray())
        throw badArguments(kResume, QStringLiteral("a sessão"));
    end();
    const QByteArray token = args.at(0).toByteArray();
    // An empty token is refused without asking the authenticator. Unlike a refused sign-on, a
    // failed resume adds no pause and does not raise the failure count.
    const std::optional<SessionGrant> session =
        token.isEmpty() ? std::nullopt : m_authenticator.resume(ctx, token);
    if (!session)
        throw Error(QStringLiteral("Sessão inválida ou expirada. Entre novamente no sistema."),
                    QString::fromLatin1(kInvalidSession));
    begin(session->operatorCode, token, session->expiresUtc);
    return QCborValue(m_operatorCode);
}

QCborValue CallDispatcher::signOff(CallContext& ctx) {
    // Must come before end(), which clears the token. If the authenticator throws, the session
    // stays in place.
    m_authenticator.signOff(ctx, m_token);
    end();
    return QCborValue(nullptr);
}

void CallDispatcher::begin(const QString& operatorCode, const QByteArray& token,
                           const QDateTime& expiresUtc) {
    m_operatorCode = operatorCode;
    m_token = token;
    m_expiresUtc = expiresUtc;
    // The grant itself counts as a check, so the authenticator is not asked again on the very next
    // call.
    m_checkedUtc = utcNow();
}

void CallDispatcher::end() {
    m_operatorCode.clear();
    m_token.clear();
    m_expiresUtc = {};
    m_checkedUtc = {};
}

// The expiry is known locally; a revocation or an operator made inactive is noticed at the next check,
// at most sessionCheckSeconds after the last one (a clock set back counts as due).
void CallDispatcher::checkSession(CallContext& ctx) {
    const QDateTime now = utcNow();
    // A session without a valid expiry has no time limit. Otherwise it is over at the exact moment
    // of expiry, not just after it.
    bool valid = !m_expiresUtc.isValid() || now < m_expiresUtc;
    const qint64 sinceCheckMs = m_checkedUtc.msecsTo(now);
    // With sessionCheckSeconds at 30, a call 29,999 ms after the last check skips the
    // authenticator and one at 30,000 ms asks it. The setting is widened to 64 bits before the
    // multiplication so that large values do not overflow.
    if (valid && (sinceCheckMs < 0 || sinceCheckMs >= qint64(m_settings.sessionCheckSeconds) * 1000)) {
        valid = m_authenticator.stillValid(ctx, m_token);
        // Not reached if stillValid() throws, so the next call asks again.
        m_checkedUtc = now;
    }
    if (valid)
        return;
    end();
    m_sessionEnded = true;
    throw Error(QStringLiteral("Sessão encerrada. Entre novamente."), QString::fromLatin1(kInvalidSession));
}

QDateTime CallDispatcher::utcNow() const {
    return m_settings.utcClock ? m_settings.utcClock() : QDateTime::currentDateTimeUtc();
}

} // namespace csa

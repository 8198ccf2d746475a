/*
 * Lets a client call the methods of one server module over a connection kept between calls. call()
 * connects when needed: open() takes host and port from the current session and presents its
 * token, so a sign-on has to come first. A connection that can no longer be used is dropped, and
 * the next call opens another.
 */
#include "csa/net/tnetconnection.h"

#include "csa/data/errors.h"
#include "csa/net/call_codec.h"
#include "csa/net/protocol.h"
#include "csa/net/session.h"
#include "session_transport.h"

namespace csa {

struct TNetConnection::Impl {
    QString serverName;
    QString host;
    quint16 port = 0;
    // Concerns refusals by the server; a lost connection or a malformed reply throws either way.
    bool throwException = false;
    int timeoutMs = TransportSettings().timeoutMs;
    std::unique_ptr<Transport> transport;
    // Goes on rising across reconnections, so an id is not used twice by one object.
    qint64 lastId = 0;
};

TNetConnection::TNetConnection(QString serverName, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>()) {
    d->serverName = std::move(serverName);
}

TNetConnection::~TNetConnection() {
    close();
}

const QString& TNetConnection::serverName() const {
    return d->serverName;
}
void TNetConnection::setServerName(const QString& name) {
    d->serverName = name;
}
QString TNetConnection::host() const {
    return d->host;
}
quint16 TNetConnection::port() const {
    return d->port;
}
void TNetConnection::setHost(const QString& host) {
    d->host = host;
}
void TNetConnection::setPort(quint16 port) {
    d->port = port;
}
bool TNetConnection::throwException() const {
    return d->throwException;
}
void TNetConnection::setThrowException(bool on) {
    d->throwException = on;
}
void TNetConnection::setTimeoutMs(int ms) {
    d->timeoutMs = ms;
}

void TNetConnection::open() {
    if (isConnected())
        return;
    d->transport.reset();
    d->host = currentSession().host;
    d->port = currentSession().port;
    std::unique_ptr<Transport> transport = openSessionTransport(d->timeoutMs);
    try {
        resumeSession(*transport, d->serverName, ++d->lastId);
    } catch (const Error&) {
        transport->close();
        throw;
    }
    // Kept only once the server has accepted the token, so a connection that failed to resume the
    // session is never used for calls.
    d->transport = std::move(transport);
}

void TNetConnection::close() {
    if (d->transport)
        d->transport->close();
    d->transport.reset();
}

bool TNetConnection::isConnected() const {
    return d->transport && d->transport->isOpen();
}

// `args` goes out with the call and is replaced by the values the server sends back; it stays as
// it was when the call fails or is refused.
CallReply TNetConnection::call(const QString& method, QCborArray& args, PartSink onPart, WaitHook onWait) {
    if (!isConnected())
        open();
    CallRequest request;
    request.id = ++d->lastId;
    request.module = d->serverName;
    request.method = method;
    request.args = args;
    // Read before the next line moves the sink away.
    request.inParts = bool(onPart);
    request.onPart = std::move(onPart);
    request.onWait = std::move(onWait);
    CallReply reply;
    try {
        reply = d->transport->call(request);
    } catch (const Error&) {
        if (!d->transport->isOpen())
            d->transport.reset();
        throw;
    } catch (...) { // the caller stopped the call: what is left of the reply must not reach the next one
        close();
        throw;
    }
    if (!reply.ok && reply.errorCode == QLatin1String(kInvalidSession))
        close(); // the server ended the session and hangs up; the next call presents the token anew
    if (!reply.ok) {
        // Without throwException the refusal is returned, and the caller has to check `ok`.
        if (d->throwException)
            throw Error(reply.errorMessage, reply.errorCode);
        return reply;
    }
    // Arguments match by position, so a call with 3 has to get 3 back before any are replaced.
    if (reply.refs.size() != args.size())
        throw Error(QStringLiteral("O servidor devolveu %1 argumentos para %2, esperados %3.")
                        .arg(reply.refs.size())
                        .arg(method)
                        .arg(args.size()),
                    QString::fromLatin1(kBadMessage));
    args = reply.refs;
    return reply;
}

} // namespace csa

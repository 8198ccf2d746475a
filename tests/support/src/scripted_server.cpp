/*
 * Stands in for the application server by installing a transport factory whose transports answer
 * from shared scripted state. ScriptedServer fills that state with queued answers and default
 * handlers. Each ScriptedTransport reaches it through a weak pointer and passes protocol methods
 * to answerProtocol() and other calls to answerCall(), which record the call before they answer
 * it. A ScriptedAnswer is a template that replyTo() fits to one request. No mutex guards the
 * state, so server, transports and test must share a thread.
 */
#include "csa/testsupport/scripted_server.h"

#include "csa/data/errors.h"
#include "csa/net/protocol.h"
#include "csa/net/session.h"

#include <QTest>
#include <deque>
#include <map>

namespace csa::test {

namespace {

const QString kResume = QString::fromLatin1(kResumeMethod);
const QString kSignOn = QString::fromLatin1(kSignOnMethod);
const QString kSignOff = QString::fromLatin1(kSignOffMethod);

bool isProtocolMethod(const QString& method) {
    return method == kSignOn || method == kResume || method == kSignOff;
}

CallReply refusal(qint64 id, const QString& message, const QString& code) {
    CallReply reply;
    reply.id = id;
    reply.errorCode = code;
    reply.errorMessage = message;
    return reply;
}

CallReply success(qint64 id, QCborValue result) {
    CallReply reply;
    reply.id = id;
    reply.ok = true;
    reply.result = std::move(result);
    return reply;
}

} // namespace

ScriptedAnswer ScriptedAnswer::packet(const DataPacket& packet) {
    ScriptedAnswer answer;
    // The id 0 is a placeholder here and in the other factories; replyTo() puts in the id of the
    // request.
    answer.m_reply = success(0, QCborValue(packet.bytes()));
    return answer;
}

ScriptedAnswer ScriptedAnswer::packets(const QList<DataPacket>& packets) {
    // Even a list with one packet becomes an array, whereas packet() answers with the bare bytes.
    QCborArray items;
    for (const DataPacket& packet : packets)
        items.append(packet.bytes());
    ScriptedAnswer answer;
    answer.m_reply = success(0, items);
    return answer;
}

ScriptedAnswer ScriptedAnswer::null() {
    ScriptedAnswer answer;
    answer.m_reply = success(0, QCborValue(nullptr));
    return answer;
}

ScriptedAnswer ScriptedAnswer::error(const QString& message, const QString& code) {
    ScriptedAnswer answer;
    answer.m_reply = refusal(0, message, code);
    return answer;
}

ScriptedAnswer ScriptedAnswer::connectionLost(const QString& message) {
    // The message and code wait in m_reply until replyTo() throws them. The code matters: by it
    // ScriptedTransport::call() knows that it has to close.
    ScriptedAnswer answer = error(message, QString::fromLatin1(kConnectionFailed));
    answer.m_connectionLost = true;
    return answer;
}

ScriptedAnswer& ScriptedAnswer::ref(int index, const QVariant& value) {
    // A second ref() for the same index replaces the first. The index is checked only in
    // replyTo(), because the number of arguments is not known before a request arrives.
    m_refs.insert(index, value);
    return *this;
}

ScriptedAnswer& ScriptedAnswer::withParts(const QList<DataPacket>& parts,
                                          std::function<void(int)> afterPart) {
    m_parts = parts;
    m_afterPart = std::move(afterPart);
    return *this;
}

CallReply ScriptedAnswer::replyTo(const CallRequest& request) const {
    // Comes first, so a caller that takes no parts gets this error even if the answer was to be a
    // lost connection.
    if (!m_parts.isEmpty() && !request.onPart)
        throw Error(QStringLiteral("Servidor de teste: %1 não recebe partes.").arg(request.method));
    // Parts go out whatever the answer is, so a test can break a long list midway: with two parts
    // on a connectionLost() answer, the caller receives parts 0 and 1 and then the exception.
    for (int part = 0; part < m_parts.size(); ++part) {
        request.onPart(m_parts[part].bytes());
        if (m_afterPart)
            m_afterPart(part);
    }
    if (m_connectionLost)
        throw Error(m_reply.errorMessage, m_reply.errorCode);
    CallReply reply = m_reply;
    reply.id = request.id;
    // An error reply leaves here without refs, so values set by ref() are neither applied nor
    // checked for it.
    if (!reply.ok)
        return reply;
    // Starts from the arguments as sent and replaces only those set: {a, b, c} with ref(1, x)
    // comes back as {a, x, c}, while ref(3, x) on the same call throws.
    reply.refs = request.args;
    for (auto it = m_refs.cbegin(); it != m_refs.cend(); ++it) {
        if (it.key() < 0 || it.key() >= reply.refs.size())
            throw Error(QStringLiteral("Servidor de teste: argumento %1 inexistente em %2 (%3 argumentos).")
                            .arg(it.key())
                            .arg(request.method)
                            .arg(reply.refs.size()));
        reply.refs[it.key()] = encodeArgument(it.value());
    }
    return reply;
}

// Owned by the ScriptedServer; the factory and the transports hold it only weakly, so it ends with
// the server or with the call then in progress.
struct ScriptedServerState {
    // Adding to a map or to the back of a deque, or taking from its front, leaves references to
    // the other elements valid. The reference that enqueue() returns therefore survives later
    // enqueues.
    std::map<QString, std::deque<ScriptedAnswer>> queues;
    QHash<QString, ScriptedHandler> defaults;
    QList<RecordedCall> calls;
    QList<RecordedCall> protocolCalls;
    QString connectRefusal;
    QString sessionRefusal;
    QByteArray signOnToken = QByteArrayLiteral("scripted-token");
    int openCount = 0;
    QString lastHost;
    quint16 lastPort = 0;
    TransportSettings lastSettings;

    CallReply answerProtocol(const CallRequest& request);
    CallReply answerCall(const CallRequest& request);
};

// The order of the tests sets the rules: SignOff succeeds even while sessions are refused, the
// refusal then covers SignOn and Resume, each with its own error code, and otherwise SignOn yields
// the token and Resume the operator code of the current session.
CallReply ScriptedServerState::answerProtocol(const CallRequest& request) {
    protocolCalls.append({request.module, request.method, decodeArguments(request.args), request.args});
    if (request.method == kSignOff)
        return success(request.id, QCborValue(nullptr));
    if (!sessionRefusal.isEmpty())
        return refusal(request.id, sessionRefusal,
                       QString::fromLatin1(request.method == kSignOn ? kSignOnFailed : kInvalidSession));
    if (request.method == kSignOn)
        return success(request.id, QCborValue(signOnToken));
    return success(request.id, QCborValue(currentSession().operatorCode));
}

CallReply ScriptedServerState::answerCall(const CallRequest& request) {
    const RecordedCall call{request.module, request.method, decodeArguments(request.args), request.args};
    // Recorded before an answer is sought, so a call that fails for want of one still appears in
    // calls().
    calls.append(call);
    std::deque<ScriptedAnswer>& queue = queues[request.method];
    if (!queue.empty()) {
        // Taken off the queue before replyTo() runs, because its callbacks may queue answers or
        // make calls of their own, and an answer that throws must not be served a second time.
        const ScriptedAnswer next = std::move(queue.front());
        queue.pop_front();
        return next.replyTo(request);
    }
    // Reached only with an empty queue; unlike a queued answer, a default is not used up.
    if (const auto handler = defaults.constFind(request.method); handler != defaults.cend())
        return (*handler)(call).replyTo(request);
    return refusal(
        request.id,
        QStringLiteral("Servidor de teste: nenhuma resposta preparada para %1.").arg(request.method),
        QStringLiteral("unscripted"));
}

namespace {

// A connection to the scripted server. It outlives the server safely: calls then fail.
class ScriptedTransport : public Transport {
public:
    explicit ScriptedTransport(std::weak_ptr<ScriptedServerState> state)
        : m_state(std::move(state)) {}

    // Only stored here; open() copies the settings into the state, so lastSettings() shows what
    // was configured before the connection was opened.
    void configure(const TransportSettings& settings) override { m_settings = settings; }

    void open(const QString& host, quint16 port) override {
        const auto state = lockState();
        // A refused connection throws before anything is noted, so openCount() and the last host,
        // port and settings describe accepted connections only.
        if (!state->connectRefusal.isEmpty())
            throw Error(state->connectRefusal, QString::fromLatin1(kConnectionFailed));
        ++state->openCount;
        state->lastHost = host;
        state->lastPort = port;
        state->lastSettings = m_settings;
        m_open = true;
    }

    void close() override { m_open = false; }
    bool isOpen() const override { return m_open; }

    CallReply call(const CallRequest& request) override {
        // The shared pointer is held for the whole call, so the state stays alive even if a
        // handler or an afterPart callback destroys the server meanwhile.
        const auto state = lockState();
        if (!m_open)
            throw Error(QStringLiteral("A conexão com o servidor não está aberta."),
                        QString::fromLatin1(kConnectionFailed));
        if (isProtocolMethod(request.method))
            return state->answerProtocol(request);
        try {
            return state->answerCall(request);
        } catch (const Error& error) {
            // A lost connection closes this transport, and its later calls fail until open()
            // succeeds again. Errors with another code leave it open.
            if (error.code() == QLatin1String(kConnectionFailed))
                m_open = false;
            throw;
        }
    }

private:
    std::shared_ptr<ScriptedServerState> lockState() const {
        auto state = m_state.lock();
        if (!state)
            throw Error(QStringLiteral("Servidor de teste encerrado."),
                        QString::fromLatin1(kConnectionFailed));
        return state;
    }

    std::weak_ptr<ScriptedServerState> m_state;
    TransportSettings m_settings;
    bool m_open = false;
};

} // namespace

ScriptedServer::ScriptedServer()
    : m_state(std::make_shared<ScriptedServerState>())
    , m_previousFactory(transportFactory()) {
    // A shared pointer in the factory would keep the state alive after the server, and transports
    // would go on answering.
    setTransportFactory([state = std::weak_ptr<ScriptedServerState>(m_state)] {
        return std::make_unique<ScriptedTransport>(state);
    });
}

// Servers that overlap must end in reverse order. If A is created before B but destroyed first,
// B's destructor later puts back A's factory, whose transports can only fail.
ScriptedServer::~ScriptedServer() {
    setTransportFactory(m_previousFactory);
}

ScriptedAnswer& ScriptedServer::answer(const QString& method, const DataPacket& packet) {
    return enqueue(method, ScriptedAnswer::packet(packet));
}

ScriptedAnswer& ScriptedServer::answer(const QString& method, const QList<DataPacket>& packets) {
    return enqueue(method, ScriptedAnswer::packets(packets));
}

ScriptedAnswer& ScriptedServer::answerNull(const QString& method) {
    return enqueue(method, ScriptedAnswer::null());
}

ScriptedAnswer& ScriptedServer::fail(const QString& method, const QString& message, const QString& code) {
    return enqueue(method, ScriptedAnswer::error(message, code));
}

ScriptedAnswer& ScriptedServer::loseConnection(const QString& method) {
    return enqueue(method, ScriptedAnswer::connectionLost());
}

ScriptedAnswer& ScriptedServer::enqueue(const QString& method, ScriptedAnswer answer) {
    std::deque<ScriptedAnswer>& queue = m_state->queues[method];
    queue.push_back(std::move(answer));
    // Lets the caller refine the answer in place with ref() or withParts(). The reference is good
    // only until a call takes the answer off the queue.
    return queue.back();
}

void ScriptedServer::setDefault(const QString& method, ScriptedAnswer answer) {
    // Wraps the answer in a handler that returns a copy for each call. It shares one entry per
    // method with setHandler(), so the later of the two wins.
    setHandler(method, [answer = std::move(answer)](const RecordedCall&) { return answer; });
}

void ScriptedServer::setHandler(const QString& method, ScriptedHandler handler) {
    m_state->defaults.insert(method, std::move(handler));
}

int ScriptedServer::pendingAnswers(const QString& method) const {
    const auto queue = m_state->queues.find(method);
    return queue == m_state->queues.end() ? 0 : int(queue->second.size());
}

int ScriptedServer::pendingAnswers() const {
    int pending = 0;
    for (const auto& [method, queue] : m_state->queues)
        pending += int(queue.size());
    return pending;
}

void ScriptedServer::refuseConnections(const QString& message) {
    // Consulted only by open(), so connections already open keep working.
    m_state->connectRefusal = message;
}
void ScriptedServer::refuseSessions(const QString& message) {
    // Affects the next SignOn or Resume; ordinary calls are still answered.
    m_state->sessionRefusal = message;
}
void ScriptedServer::setSignOnToken(const QByteArray& token) {
    m_state->signOnToken = token;
}
int ScriptedServer::openCount() const {
    return m_state->openCount;
}
QString ScriptedServer::lastHost() const {
    return m_state->lastHost;
}
quint16 ScriptedServer::lastPort() const {
    return m_state->lastPort;
}
TransportSettings ScriptedServer::lastSettings() const {
    return m_state->lastSettings;
}
const QList<RecordedCall>& ScriptedServer::calls() const {
    return m_state->calls;
}

QStringList ScriptedServer::methodNames() const {
    QStringList names;
    for (const RecordedCall& call : m_state->calls)
        names.append(call.method);
    return names;
}

QList<RecordedCall> ScriptedServer::callsTo(const QString& method) const {
    QList<RecordedCall> matching;
    for (const RecordedCall& call : m_state->calls) {
        if (call.method == method)
            matching.append(call);
    }
    return matching;
}

const RecordedCall& ScriptedServer::lastCall() const {
    // qFail() records the failure but does not leave the test function, so there must still be an
    // object to refer to.
    static const RecordedCall none;
    if (m_state->calls.isEmpty()) {
        QTest::qFail("the scripted server received no call", __FILE__, __LINE__);
        return none;
    }
    // Refers into the list, so the caller must copy the call if it needs it beyond the next
    // recorded call or clear().
    return m_state->calls.constLast();
}

const QList<RecordedCall>& ScriptedServer::protocolCalls() const {
    return m_state->protocolCalls;
}

// The open count and the last host, port and settings stay as well.
void ScriptedServer::clear() {
    m_state->calls.clear();
    m_state->protocolCalls.clear();
}

} // namespace csa::test

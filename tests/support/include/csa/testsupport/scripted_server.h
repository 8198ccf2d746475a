#pragma once

#include "csa/data/packet.h"
#include "csa/net/transport.h"

#include <QMap>
#include <QStringList>
#include <functional>
#include <memory>

namespace csa::test {

// One call as the scripted server received it.
struct RecordedCall {
    QString module;
    QString method;
    QVariantList args;  // decoded (csa::decodeArgument), in order
    QCborArray rawArgs; // as they travelled
};

// What the scripted server does with one call: answer with packets, null or an error, or lose the
// connection (the call then throws csa::Error as a broken network would). ref() sets the value that an
// argument has after the call; the others come back as they were sent.
class ScriptedAnswer {
public:
    static ScriptedAnswer packet(const DataPacket& packet);
    static ScriptedAnswer packets(const QList<DataPacket>& packets);
    static ScriptedAnswer null();
    static ScriptedAnswer error(const QString& message, const QString& code = QStringLiteral("error"));
    static ScriptedAnswer connectionLost(const QString& message = QStringLiteral("Conexão perdida."));

    ScriptedAnswer& ref(int index, const QVariant& value);
    // Sends these parts of a long list ahead of the answer, as a server does for a caller that takes
    // parts (the call fails without such a caller); `afterPart(i)` runs once part i was taken, as if
    // between two arrivals.
    ScriptedAnswer& withParts(const QList<DataPacket>& parts, std::function<void(int part)> afterPart = {});

    // The reply to `request`; throws csa::Error for a lost connection or a ref outside the arguments.
    CallReply replyTo(const CallRequest& request) const;

private:
    CallReply m_reply;
    bool m_connectionLost = false;
    QList<DataPacket> m_parts;
    std::function<void(int)> m_afterPart;
    QMap<int, QVariant> m_refs;
};

struct ScriptedServerState;

using ScriptedHandler = std::function<ScriptedAnswer(const RecordedCall& call)>;

// An in-process application server for tests. While it lives, every new connection (TNetConnection,
// csa::signOn) talks to it instead of the network; destroying it restores the previous transport
// factory. It records every call and answers each from a queue of prepared answers for its method, then
// from the method's default; a call without either fails with "Servidor de teste: nenhuma resposta
// preparada para <method>." The protocol calls (SignOn, Resume, SignOff) are answered by the server
// itself and recorded apart, in protocolCalls(). Used on one thread.
class ScriptedServer {
public:
    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // The next call of `method` gets this answer (answers queue up in order).
    ScriptedAnswer& answer(const QString& method, const DataPacket& packet);
    ScriptedAnswer& answer(const QString& method, const QList<DataPacket>& packets);
    ScriptedAnswer& answerNull(const QString& method);
    ScriptedAnswer& fail(const QString& method, const QString& message,
                         const QString& code = QStringLiteral("error"));
    ScriptedAnswer& loseConnection(const QString& method);
    ScriptedAnswer& enqueue(const QString& method, ScriptedAnswer answer);

    // What `method` gets whenever its queue is empty.
    void setDefault(const QString& method, ScriptedAnswer answer);
    void setHandler(const QString& method, ScriptedHandler handler);

    int pendingAnswers(const QString& method) const;
    int pendingAnswers() const; // over every method

    // Connections.
    void refuseConnections(const QString& message); // empty message: accept again
    void refuseSessions(const QString& message);    // Resume and SignOn refused with this text; empty: accept
    void setSignOnToken(const QByteArray& token);   // what SignOn hands out ("scripted-token")
    int openCount() const;                          // connections opened so far
    QString lastHost() const;
    quint16 lastPort() const;
    TransportSettings lastSettings() const;

    // Recorded calls, in order.
    const QList<RecordedCall>& calls() const;
    QStringList methodNames() const;
    QList<RecordedCall> callsTo(const QString& method) const;
    const RecordedCall& lastCall() const; // fails the running test when there is none
    const QList<RecordedCall>& protocolCalls() const;

    void clear(); // forgets the recorded calls (prepared answers stay)

private:
    std::shared_ptr<ScriptedServerState> m_state;
    TransportFactory m_previousFactory;
};

} // namespace csa::test

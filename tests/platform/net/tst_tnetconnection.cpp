/*
 * Drives a connection object against a scripted server and checks what reaches the server, what
 * comes back to the caller and which state the connection is left in. Answers are queued on a
 * ScriptedServer by method name, then calls go through a TNetConnection, which opens itself when a
 * call finds it closed. The two meet through the global transport factory, so the server has to
 * exist before the connection opens. Host, port, token and frame limit come from the global
 * session, which init() resets. The server keeps protocol calls such as the resume apart from the
 * application calls it records.
 */
#include "csa/data/datetime.h"
#include "csa/data/errors.h"
#include "csa/net/protocol.h"
#include "csa/net/session.h"
#include "csa/net/sign_on.h"
#include "csa/net/tnetconnection.h"
#include "csa/testsupport/scripted_server.h"
#include "error_of.h"

#include <QTest>

using csa::CallReply;
using csa::DataPacket;
using csa::TNetConnection;
using csa::test::ScriptedAnswer;
using csa::test::ScriptedServer;

namespace {

// The scripted server passes packets through as bytes, so any bytes do.
DataPacket packetNamed(const char* name) {
    // The name makes the bytes of each packet distinct, so a comparison shows which queued answer
    // came back: packetNamed("a") holds "packet a".
    return DataPacket(QByteArray("packet ") + name);
}

} // namespace

// TNetConnection over the scripted server, and the scripted server itself.
class TstTNetConnection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest runs this before each test function and again before each data row, so a test may
    // change the session without putting it back.
    void init() {
        csa::Session& session = csa::currentSession();
        // Assigning a fresh Session drops whatever an earlier test left behind, such as the frame
        // limit of largestReplyComesFromTheSession, before the fields used here are filled in.
        session = csa::Session();
        session.operatorCode = QStringLiteral("ANA");
        session.host = QStringLiteral("servidor.local");
        session.port = 7451;
        session.token = "token-ana";
    }

    void openTakesTheServerFromTheSessionAndPresentsTheToken() {
        ScriptedServer server;
        TNetConnection net;
        // The timeout has to be set before open(), because it is handed over with the settings of
        // that opening.
        net.setTimeoutMs(1234);
        net.open();
        QVERIFY(net.isConnected());
        QCOMPARE(server.openCount(), 1);
        QCOMPARE(server.lastHost(), QStringLiteral("servidor.local"));
        QCOMPARE(server.lastPort(), quint16(7451));
        QCOMPARE(server.lastSettings().timeoutMs, 1234);
        QCOMPARE(net.host(), QStringLiteral("servidor.local"));
        QCOMPARE(net.port(), quint16(7451));
        // Opening costs exactly one protocol call, the resume method with the session token as its
        // sole argument. It must not show up in calls(), which the other tests use to count
        // application calls.
        QCOMPARE(server.protocolCalls().size(), 1);
        QCOMPARE(server.protocolCalls().at(0).method, QString::fromLatin1(csa::kResumeMethod));
        QCOMPARE(server.protocolCalls().at(0).module, QStringLiteral("KOV01500.rdmContServAss"));
        QCOMPARE(server.protocolCalls().at(0).args, QVariantList{QByteArray("token-ana")});
        QVERIFY(server.calls().isEmpty());

        net.open(); // already open: nothing happens
        QCOMPARE(server.openCount(), 1);
    }

    void reopenAfterCloseReadsTheSessionAgain() {
        ScriptedServer server;
        TNetConnection net;
        net.open();
        net.close();
        QVERIFY(!net.isConnected());
        // Changed while the connection is closed. The second open() has to take these values and
        // not the ones remembered from the first opening.
        csa::currentSession().host = QStringLiteral("outro");
        csa::currentSession().port = 9000;
        net.open();
        QCOMPARE(server.openCount(), 2);
        QCOMPARE(server.lastHost(), QStringLiteral("outro"));
        QCOMPARE(server.lastPort(), quint16(9000));
    }

    void refusedSessionBecomesTheServersMessage() {
        ScriptedServer server;
        server.refuseSessions(QStringLiteral("Sessão expirada."));
        TNetConnection net;
        QCOMPARE(errorMessageOf([&] { net.open(); }), QStringLiteral("Sessão expirada."));
        QVERIFY(!net.isConnected());
        // Lifts the refusal. The same connection object then opens, so a refused open() leaves no
        // state behind that blocks a retry.
        server.refuseSessions(QString());
        net.open();
        QVERIFY(net.isConnected());
    }

    void unreachableServerThrows() {
        ScriptedServer server;
        server.refuseConnections(QStringLiteral("Servidor fora do ar."));
        TNetConnection net;
        QCOMPARE(errorMessageOf([&] { net.open(); }), QStringLiteral("Servidor fora do ar."));
        QCborArray args;
        // call() tries to open the closed connection first, so the same error surfaces here and
        // the method never gets into the server's record.
        QCOMPARE(errorMessageOf([&] { net.call(QStringLiteral("GetDataServ"), args); }),
                 QStringLiteral("Servidor fora do ar."));
        QVERIFY(server.calls().isEmpty());
    }

    void callRecordsAndAnswersInOrder() {
        ScriptedServer server;
        // Answers queue up per method and are used once each, in this order: one packet, a list of
        // two packets, then null. The default set for GetDataServ is not used up and serves any
        // number of calls.
        server.answer(QStringLiteral("GetServPres"), packetNamed("first"));
        server.answer(QStringLiteral("GetServPres"), {packetNamed("a"), packetNamed("b")});
        server.answerNull(QStringLiteral("GetServPres"));
        server.setDefault(QStringLiteral("GetDataServ"), ScriptedAnswer::packet(packetNamed("dates")));
        TNetConnection net; // opens on the first call

        const QDateTime from = csa::wallClock(QDate(2024, 3, 1));
        QCborArray args =
            csa::encodeArguments({from, QDateTime(), QStringLiteral("_01_"), QStringLiteral("T")});
        QCOMPARE(net.call(QStringLiteral("GetServPres"), args).result,
                 QCborValue(packetNamed("first").bytes()));
        const QCborValue pair = net.call(QStringLiteral("GetServPres"), args).result;
        // An answer of several packets arrives as one CBOR array of byte strings, while a single
        // packet arrives as a bare byte string.
        QCOMPARE(pair, QCborValue(QCborArray{packetNamed("a").bytes(), packetNamed("b").bytes()}));
        QVERIFY(net.call(QStringLiteral("GetServPres"), args).result.isNull());
        QCborArray none;
        for (int i = 0; i < 2; ++i)
            QCOMPARE(net.call(QStringLiteral("GetDataServ"), none).result,
                     QCborValue(packetNamed("dates").bytes()));

        QCOMPARE(server.methodNames(),
                 (QStringList{QStringLiteral("GetServPres"), QStringLiteral("GetServPres"),
                              QStringLiteral("GetServPres"), QStringLiteral("GetDataServ"),
                              QStringLiteral("GetDataServ")}));
        QCOMPARE(server.callsTo(QStringLiteral("GetServPres")).size(), 3);
        // The record holds decoded arguments. The invalid QDateTime() sent in second place arrives
        // as an empty QVariant, and the other values keep their types.
        QCOMPARE(server.calls().at(0).args,
                 (QVariantList{from, QVariant(), QStringLiteral("_01_"), QStringLiteral("T")}));
        QCOMPARE(server.calls().at(0).module, QStringLiteral("KOV01500.rdmContServAss"));
        QCOMPARE(server.lastCall().method, QStringLiteral("GetDataServ"));
        // All three queued answers are used up, and the default for GetDataServ does not count as
        // pending.
        QCOMPARE(server.pendingAnswers(), 0);
        // None of these answers carried a ref value, so three calls later the caller's array still
        // equals a fresh encoding of the same values.
        QCOMPARE(args,
                 csa::encodeArguments({from, QDateTime(), QStringLiteral("_01_"), QStringLiteral("T")}));

        // clear() empties the record of calls but keeps the defaults, so GetDataServ still answers
        // afterwards.
        server.clear();
        QVERIFY(server.calls().isEmpty());
        QCOMPARE(net.call(QStringLiteral("GetDataServ"), none).result,
                 QCborValue(packetNamed("dates").bytes()));
    }

    void refValuesComeBackIntoTheArguments() {
        ScriptedServer server;
        const QDateTime first = csa::wallClock(QDate(2024, 1, 1));
        const QDateTime last = csa::wallClock(QDate(2024, 1, 31));
        // Each ref(index, value) replaces the argument at that zero-based index in the caller's
        // array. Index 2 gets none, so "_01_" must survive the call unchanged.
        server.answer(QStringLiteral("GetServPres"), packetNamed("x"))
            .ref(0, first)
            .ref(1, last)
            .ref(3, QString());
        TNetConnection net;
        QCborArray args =
            csa::encodeArguments({QDateTime(), QDateTime(), QStringLiteral("_01_"), QStringLiteral("T")});
        QVERIFY(net.call(QStringLiteral("GetServPres"), args).ok);
        QCOMPARE(csa::decodeArguments(args), (QVariantList{first, last, QStringLiteral("_01_"), QString()}));
    }

    void refOutsideTheArgumentsIsAScriptError() {
        ScriptedServer server;
        // Only index 0 exists in the one-element array, so a ref to index 2 cannot be stored. The
        // call throws although setThrowException() was not used, because the fault lies in the
        // script and is not a refusal by the method.
        server.answerNull(QStringLiteral("GetDataServ")).ref(2, 1);
        TNetConnection net;
        QCborArray args{1};
        QVERIFY(errorMessageOf([&] {
                    net.call(QStringLiteral("GetDataServ"), args);
                }).contains(QLatin1String("argumento 2")));
    }

    void failuresFollowThrowException_data() {
        QTest::addColumn<bool>("throwException");
        QTest::newRow("returned") << false;
        QTest::newRow("thrown") << true;
    }
    // One scripted refusal is reported in two ways: as an exception carrying the server's text, or
    // as a reply with ok false that carries both code and text.
    void failuresFollowThrowException() {
        QFETCH(bool, throwException);
        ScriptedServer server;
        server.fail(QStringLiteral("SetServPres"), QStringLiteral("Registro alterado por outro usuário."),
                    QStringLiteral("conflict"));
        TNetConnection net;
        net.setThrowException(throwException);
        QCborArray args{QByteArray("changes")};
        if (throwException) {
            QCOMPARE(errorMessageOf([&] { net.call(QStringLiteral("SetServPres"), args); }),
                     QStringLiteral("Registro alterado por outro usuário."));
        } else {
            const CallReply reply = net.call(QStringLiteral("SetServPres"), args);
            QVERIFY(!reply.ok);
            QCOMPARE(reply.errorCode, QStringLiteral("conflict"));
            QCOMPARE(reply.errorMessage, QStringLiteral("Registro alterado por outro usuário."));
        }
        // A refused call leaves the arguments as they were sent, whichever way the failure is
        // reported.
        QCOMPARE(args, QCborArray{QByteArray("changes")});
    }

    // A refusal keeps the connection, except the end of the session: the server hangs up on it, so the
    // next call opens a new connection and presents the token again.
    void onlyAnEndedSessionClosesTheConnection_data() {
        QTest::addColumn<bool>("throwException");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("closed");
        // Crosses both ways of reporting with both kinds of error, giving four rows. The closing
        // depends on the error code alone, so the expected value is the same for thrown and
        // returned.
        for (const bool thrown : {false, true}) {
            const char* how = thrown ? "thrown" : "returned";
            QTest::addRow("%s: method refusal", how) << thrown << QStringLiteral("conflict") << false;
            QTest::addRow("%s: session ended", how)
                << thrown << QString::fromLatin1(csa::kInvalidSession) << true;
        }
    }
    void onlyAnEndedSessionClosesTheConnection() {
        QFETCH(bool, throwException);
        QFETCH(QString, code);
        QFETCH(bool, closed);
        ScriptedServer server;
        // The first call takes the refusal and the second takes the null answer. The second
        // therefore succeeds in every row, and only the counts at the end tell whether a reconnect
        // came between them.
        server.fail(QStringLiteral("GetDataServ"), QStringLiteral("Recusada."), code);
        server.answerNull(QStringLiteral("GetDataServ"));
        TNetConnection net;
        net.setThrowException(throwException);
        QCborArray none;
        if (throwException)
            QCOMPARE(errorMessageOf([&] { net.call(QStringLiteral("GetDataServ"), none); }),
                     QStringLiteral("Recusada."));
        else
            QCOMPARE(net.call(QStringLiteral("GetDataServ"), none).errorCode, code);
        QCOMPARE(net.isConnected(), !closed);
        QVERIFY(net.call(QStringLiteral("GetDataServ"), none).ok);
        // Each opening brings one resume, so both counts move together: 2 after an ended session,
        // 1 after a plain refusal.
        QCOMPARE(server.openCount(), closed ? 2 : 1);
        QCOMPARE(server.protocolCalls().size(), closed ? 2 : 1);
    }

    void largestReplyComesFromTheSession() {
        ScriptedServer server;
        // Has to be set before open(), since the limit travels with the settings of the opening: 3
        // * 1024 * 1024 is 3145728 bytes.
        csa::currentSession().maxFrameBytes = 3 * 1024 * 1024;
        TNetConnection net;
        net.open();
        QCOMPARE(server.lastSettings().maxFrameBytes, qsizetype(3 * 1024 * 1024));
    }

    void unscriptedCallFailsWithItsName() {
        ScriptedServer server;
        TNetConnection net;
        QCborArray args;
        // With no queued answer, default or handler for the method, the server refuses the call.
        // The connection is in its default mode, so the refusal comes back as a reply instead of
        // an exception.
        const CallReply reply = net.call(QStringLiteral("GetHorario"), args);
        QVERIFY(!reply.ok);
        QCOMPARE(reply.errorMessage,
                 QStringLiteral("Servidor de teste: nenhuma resposta preparada para GetHorario."));
    }

    void handlerAnswersFromTheCall() {
        ScriptedServer server;
        // A handler builds its answer from the recorded call. Here it reads argument 0, "08:00",
        // and sends it back through ref(0) as "08:00!".
        server.setHandler(QStringLiteral("GetVdAtiv"), [](const csa::test::RecordedCall& call) {
            return ScriptedAnswer::null().ref(0, QString(call.args.at(0).toString() + QLatin1Char('!')));
        });
        TNetConnection net;
        QCborArray args{QStringLiteral("08:00")};
        net.call(QStringLiteral("GetVdAtiv"), args);
        QCOMPARE(args.at(0).toString(), QStringLiteral("08:00!"));
    }

    void lostConnectionThrowsAndTheNextCallReconnects() {
        ScriptedServer server;
        // The loss is queued like an answer, so the first GetHorario loses the connection and the
        // second gets the null.
        server.loseConnection(QStringLiteral("GetHorario"));
        server.answerNull(QStringLiteral("GetHorario"));
        TNetConnection net;
        QCborArray args;
        // A lost connection throws even in the default mode, in which refusals by a method are
        // returned.
        QCOMPARE(errorMessageOf([&] { net.call(QStringLiteral("GetHorario"), args); }),
                 QStringLiteral("Conexão perdida."));
        QVERIFY(!net.isConnected());
        QVERIFY(net.call(QStringLiteral("GetHorario"), args).ok);
        QCOMPARE(server.openCount(), 2);
        // The lost call was recorded too. Two names for two calls also show that the lost one was
        // not repeated by itself, which matters for methods that change data.
        QCOMPARE(server.methodNames(),
                 (QStringList{QStringLiteral("GetHorario"), QStringLiteral("GetHorario")}));
    }

    void signOnAndSignOffThroughTheSeam() {
        ScriptedServer server;
        server.setSignOnToken("new-token");
        // Cleared so that the token found below can only come from signOn().
        csa::currentSession().token.clear();
        csa::signOn(QStringLiteral("BETO"), QStringLiteral("senha"));
        QCOMPARE(csa::currentSession().operatorCode, QStringLiteral("BETO"));
        QCOMPARE(csa::currentSession().token, QByteArray("new-token"));
        csa::signOff();
        QVERIFY(csa::currentSession().token.isEmpty());
        QStringList protocol;
        for (const auto& call : server.protocolCalls())
            protocol.append(call.method);
        // A Resume stands between the two, so the sign-off runs on a session that was resumed
        // first.
        QCOMPARE(protocol, (QStringList{QStringLiteral("SignOn"), QStringLiteral("Resume"),
                                        QStringLiteral("SignOff")}));

        server.refuseSessions(QStringLiteral("Operador ou senha inválidos."));
        QCOMPARE(errorMessageOf([] { csa::signOn(QStringLiteral("BETO"), QStringLiteral("x")); }),
                 QStringLiteral("Operador ou senha inválidos."));
        // The token was emptied by signOff(), and a refused sign-on must not put anything in its
        // place.
        QVERIFY(csa::currentSession().token.isEmpty());
    }

    void destroyingTheServerRestoresTheFactory() {
        // Holds only if every server of the earlier tests took its factory away when it was
        // destroyed.
        QVERIFY(!csa::transportFactory());
        // Kept on the heap so that it can be destroyed while net, declared later in this scope, is
        // still alive.
        auto outer = std::make_unique<ScriptedServer>();
        outer->answerNull(QStringLiteral("Outer"));
        {
            // Takes over the factory for this block and gives it back to the outer server on
            // destruction. The connection is declared after it and so is destroyed before it.
            ScriptedServer inner;
            inner.answerNull(QStringLiteral("Inner"));
            TNetConnection net;
            QCborArray args;
            QVERIFY(net.call(QStringLiteral("Inner"), args).ok);
        }
        TNetConnection net;
        QCborArray args;
        QVERIFY(net.call(QStringLiteral("Outer"), args).ok);
        outer.reset();
        QVERIFY(!csa::transportFactory());
        // A connection that outlives its scripted server fails instead of touching freed memory.
        QCOMPARE(errorMessageOf([&] { net.call(QStringLiteral("Outer"), args); }),
                 QStringLiteral("Servidor de teste encerrado."));
    }
};

// A QCoreApplication is enough, as nothing here draws. The .moc include has to follow because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstTNetConnection)
#include "tst_tnetconnection.moc"

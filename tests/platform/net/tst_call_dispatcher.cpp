/*
 * Exercises csa::CallDispatcher without a socket, by handing it CallRequest values and checking
 * the replies, the session state and the log entries. A Fixture stands for one connection: it
 * joins a dispatcher to a small method table, a Counter as connection state, a log list and a
 * clock that the test sets. Fixtures that share a FakeAuthenticator share its sessions, which is
 * how tests resume a token on another connection or revoke it from outside. SessionFixture builds
 * on this to hand over a connection with an open session. Calls to the methods must follow a
 * sign-on or a resume, otherwise the dispatcher refuses them.
 */
#include "csa/net/call_dispatcher.h"
#include "csa/net/protocol.h"
#include "fake_authenticator.h"

#include <QTest>
#include <stdexcept>

using csa::CallReply;
using csa::CallRequest;

namespace {

// Handlers are registered under this module, and call() sends it by default, also with sign-on,
// resume and sign-off.
const QString kModule = QStringLiteral("KOV01500.rdmContServAss");

// Per-connection state, passed with each dispatch and fetched by the Count handler through
// ctx.state. As only that handler raises `calls`, the number shows whether a refused call was
// stopped before its handler.
struct Counter : csa::ConnectionState {
    int calls = 0;
};

// Times in the tests are offsets from this fixed UTC moment, so results depend neither on the real
// clock nor on the time zone.
const QDateTime kStart(QDate(2026, 12, 10), QTime(12, 0), Qt::UTC);

// A dispatcher over a small method table, with the log it writes and a sessions' clock that the test
// moves (`now`).
struct Fixture {
    // Shared ownership lets several fixtures work on one session store; the dispatcher itself is
    // given only a reference.
    std::shared_ptr<FakeAuthenticator> authenticator;
    csa::MethodTable methods;
    Counter state;
    QList<csa::CallLogEntry> log;
    QDateTime now = kStart;
    // Must stay below the members its constructor is given or its callbacks use. C++ initialises
    // members in the order of declaration, whatever the initialiser list says, and destroys them
    // in reverse, so the dispatcher goes before the table, log and clock.
    csa::CallDispatcher dispatcher;
    // Raised before each request is built, so after a call it holds the id of the request just
    // sent, starting with 1.
    qint64 lastId = 0;

    // The default argument makes a new authenticator for each fixture; passing an existing one
    // joins its session store. The log and clock lambdas capture `this`, so a fixture must stay at
    // its address: a copy or move would leave them pointing at the old object. The methods are
    // added after the dispatcher has been constructed, so the tests rely on it seeing later
    // additions to the table.
    explicit Fixture(std::shared_ptr<FakeAuthenticator> shared = std::make_shared<FakeAuthenticator>(),
                     int sessionCheckSeconds = 30)
        : authenticator(std::move(shared))
        , dispatcher(methods, *authenticator, settings(sessionCheckSeconds), QStringLiteral("127.0.0.1:5000"),
                     [this](const csa::CallLogEntry& entry) { log.append(entry); }) {
        authenticator->addOperator(QStringLiteral("ANA"), QStringLiteral("s3nha"));
        // Writes to both arguments so that a test can see them come back in the reply's refs: on
        // the first call by ANA, {0, ""} becomes {1, "ANA"}. The result is a byte string, the kind
        // of value the dispatcher accepts from a handler.
        methods.add(kModule, QStringLiteral("Count"), [](csa::CallContext& ctx, QCborArray& args) {
            Counter& counter = ctx.state<Counter>();
            ++counter.calls;
            args[0] = counter.calls; // in-out
            args[1] = ctx.operatorCode;
            return QCborValue(QByteArray("packet"));
        });
        // An error with its own code and text, both of which must reach the caller unchanged.
        methods.add(kModule, QStringLiteral("Refuse"), [](csa::CallContext&, QCborArray&) -> QCborValue {
            throw csa::Error(QStringLiteral("Proposta não encontrada."), QStringLiteral("not_found"));
        });
        methods.add(kModule, QStringLiteral("RefuseWithoutCode"),
                    [](csa::CallContext&, QCborArray&) -> QCborValue {
                        throw csa::Error(QStringLiteral("Falhou."));
                    });
        // An exception that is not a csa::Error; its text must stay out of the reply.
        methods.add(kModule, QStringLiteral("Crash"), [](csa::CallContext&, QCborArray&) -> QCborValue {
            throw std::runtime_error("database connection lost");
        });
        // Returns normally, but with a map where a byte string is expected, so the dispatcher has
        // to refuse the result itself.
        methods.add(kModule, QStringLiteral("Odd"), [](csa::CallContext&, QCborArray&) {
            return QCborValue(QCborMap{{1, 2}});
        });
    }

    // Runs while the dispatcher is being constructed, when `now` is already initialised. The clock
    // lambda reads `now` at each call, so assigning to it moves the dispatcher's time at once.
    // With no delay after a failed sign-on the tests need not wait, and the limit of 3 is what the
    // closing test counts up to.
    csa::DispatchSettings settings(int sessionCheckSeconds) {
        csa::DispatchSettings result;
        result.signOnFailureDelayMs = 0;
        result.maxSignOnFailures = 3;
        result.sessionCheckSeconds = sessionCheckSeconds;
        result.utcClock = [this] { return now; };
        return result;
    }

    // Sends one request through the dispatcher together with this connection's state. The other
    // helpers go through here, so ids stay consecutive.
    CallReply call(const QString& method, QCborArray args = {}, const QString& module = kModule) {
        return dispatcher.dispatch(CallRequest{++lastId, module, method, std::move(args)}, &state);
    }
    CallReply signOn(const QString& password = QStringLiteral("s3nha")) {
        return call(QString::fromLatin1(csa::kSignOnMethod), {QStringLiteral("ANA"), password});
    }
    // The 0 and the empty string are only places for the two values that the handler writes.
    CallReply count() { return call(QStringLiteral("Count"), {0, QString()}); }
};

// A fixture whose connection holds a session, opened by a sign-on or by resuming a token that another
// connection signed on with; the token it uses.
struct SessionFixture {
    std::shared_ptr<FakeAuthenticator> authenticator = std::make_shared<FakeAuthenticator>();
    // The connection that signs on when the session is to be resumed; in the other case it stays
    // unused. It needs the authenticator above to be initialised first.
    Fixture other{authenticator};
    // Held by pointer because it is built in the constructor body, after the session expiry has
    // been set.
    std::unique_ptr<Fixture> f;
    QByteArray token;

    // The expiry is set before the sign-on, so that the session is granted with it. Whichever way
    // the session is opened, `f` ends up signed on as ANA and `token` names its session, which
    // lets one test body cover both ways.
    SessionFixture(bool resumed, int sessionCheckSeconds, const QDateTime& expiresUtc = {}) {
        authenticator->setSessionExpiry(expiresUtc);
        f = std::make_unique<Fixture>(authenticator, sessionCheckSeconds);
        if (resumed) {
            token = other.signOn().result.toByteArray();
            f->call(QString::fromLatin1(csa::kResumeMethod), {token});
        } else {
            token = f->signOn().result.toByteArray();
        }
    }
};

// Checks the parts that refusals have in common; an empty `message` leaves the text unchecked.
// Refs must be empty, so in-out arguments do not come back from a refused call. A failing check
// returns from this helper only: the test is marked as failed, but its remaining lines still run.
void expectRefusal(const CallReply& reply, const char* code, const QString& message = {}) {
    QVERIFY(!reply.ok);
    QCOMPARE(reply.errorCode, QString::fromLatin1(code));
    if (!message.isEmpty())
        QCOMPARE(reply.errorMessage, message);
    QVERIFY(reply.refs.isEmpty());
}

} // namespace

// Qt Test runs the private slots; a slot ending in _data fills the rows that the slot of the same
// name reads with QFETCH. Each test builds its own fixture, so no sessions, counts or clocks carry
// over between tests or rows.
class TstCallDispatcher : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Unknown names get the same refusal as a registered method, which pins the order of checks:
    // the session comes before the lookup, so a caller without one cannot find out which methods
    // exist.
    void everyCallNeedsASession_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("module");
        QTest::newRow("registered method") << QStringLiteral("Count") << kModule;
        QTest::newRow("unknown method") << QStringLiteral("Nope") << kModule;
        QTest::newRow("unknown module") << QStringLiteral("Count") << QStringLiteral("Other");
        QTest::newRow("sign-off") << QString::fromLatin1(csa::kSignOffMethod) << kModule;
    }
    void everyCallNeedsASession() {
        QFETCH(QString, method);
        QFETCH(QString, module);
        Fixture f;
        expectRefusal(f.call(method, {0, QString()}, module), csa::kNotSignedOn,
                      QStringLiteral("Sessão não iniciada."));
        QCOMPARE(f.state.calls, 0);
    }

    void signOnGrantsATokenAndOpensTheMethods() {
        Fixture f;
        const CallReply granted = f.signOn();
        QVERIFY(granted.ok);
        QVERIFY(granted.result.isByteArray());
        QVERIFY(granted.refs.isEmpty()); // the password does not travel back
        QVERIFY(f.dispatcher.isSignedOn());
        QCOMPARE(f.dispatcher.operatorCode(), QStringLiteral("ANA"));

        // The arguments go in as {0, ""} and come back in refs as {1, "ANA"}: the handler's count
        // and the operator code that the dispatcher took from the session.
        const CallReply counted = f.call(QStringLiteral("Count"), {0, QString()});
        QVERIFY(counted.ok);
        QCOMPARE(counted.result, QCborValue(QByteArray("packet")));
        QCOMPARE(counted.refs, (QCborArray{1, QStringLiteral("ANA")}));
        // The reply carries the id of its request, so a caller can match the two.
        QCOMPARE(counted.id, f.lastId);
    }

    // A wrong password and an unknown operator must look alike to the caller, in code and in text,
    // so that the reply does not tell which operators exist. Missing or non-text arguments get
    // kBadArgument instead.
    void wrongSignOnRefusedAndCountsTowardsClosing_data() {
        QTest::addColumn<QCborArray>("args");
        QTest::addColumn<QString>("code");
        QTest::newRow("wrong password") << QCborArray{QStringLiteral("ANA"), QStringLiteral("x")}
                                        << QString::fromLatin1(csa::kSignOnFailed);
        QTest::newRow("unknown operator") << QCborArray{QStringLiteral("ZÉ"), QStringLiteral("s3nha")}
                                          << QString::fromLatin1(csa::kSignOnFailed);
        QTest::newRow("no password") << QCborArray{QStringLiteral("ANA")}
                                     << QString::fromLatin1(csa::kBadArgument);
        QTest::newRow("password not text")
            << QCborArray{QStringLiteral("ANA"), 1234} << QString::fromLatin1(csa::kBadArgument);
    }
    void wrongSignOnRefusedAndCountsTowardsClosing() {
        QFETCH(QCborArray, args);
        QFETCH(QString, code);
        Fixture f;
        const CallReply refused = f.call(QString::fromLatin1(csa::kSignOnMethod), args);
        expectRefusal(refused, code.toLatin1().constData());
        // The text is compared only for failed credentials; the bad-argument rows check the code
        // alone.
        if (code == QLatin1String(csa::kSignOnFailed))
            QCOMPARE(refused.errorMessage, QStringLiteral("Operador ou senha inválidos."));
        QVERIFY(!f.dispatcher.isSignedOn());
        expectRefusal(f.call(QStringLiteral("Count"), {0, QString()}), csa::kNotSignedOn);
    }

    void repeatedWrongPasswordsCloseTheConnection() {
        Fixture f;
        f.signOn(QStringLiteral("a"));
        f.signOn(QStringLiteral("b"));
        // The fixture allows 3 failures: after two the connection stays open, and the third asks
        // for it to be closed.
        QVERIFY(!f.dispatcher.shouldClose());
        f.signOn(QStringLiteral("c"));
        QVERIFY(f.dispatcher.shouldClose());
    }

    void failedSignOnEndsThePreviousSession() {
        Fixture f;
        QVERIFY(f.signOn().ok);
        // Even a failed attempt drops the session opened just before, so the connection does not
        // go on under the earlier operator.
        QVERIFY(!f.signOn(QStringLiteral("wrong")).ok);
        expectRefusal(f.call(QStringLiteral("Count"), {0, QString()}), csa::kNotSignedOn);
    }

    // Separates the two refusals: a byte string that names no session gives kInvalidSession, while
    // a text value or a missing argument gives kBadArgument.
    void resumeChecksTheToken_data() {
        QTest::addColumn<QCborArray>("args");
        QTest::addColumn<QString>("code");
        QTest::newRow("unknown token")
            << QCborArray{QByteArray("forged")} << QString::fromLatin1(csa::kInvalidSession);
        QTest::newRow("empty token") << QCborArray{QByteArray()} << QString::fromLatin1(csa::kInvalidSession);
        QTest::newRow("token as text")
            << QCborArray{QStringLiteral("token-1")} << QString::fromLatin1(csa::kBadArgument);
        QTest::newRow("no token") << QCborArray{} << QString::fromLatin1(csa::kBadArgument);
    }
    void resumeChecksTheToken() {
        QFETCH(QCborArray, args);
        QFETCH(QString, code);
        Fixture f;
        expectRefusal(f.call(QString::fromLatin1(csa::kResumeMethod), args), code.toLatin1().constData());
        QVERIFY(!f.dispatcher.isSignedOn());
    }

    // Tokens live in the shared store, so a token from one connection opens another.
    void resumeOnAnotherConnectionUntilTheTokenExpires() {
        Fixture first;
        const QByteArray token = first.signOn().result.toByteArray();

        // Same authenticator but a new dispatcher, so the token is all that links this connection
        // to the first.
        Fixture second(first.authenticator);
        const CallReply resumed = second.call(QString::fromLatin1(csa::kResumeMethod), {token});
        QVERIFY(resumed.ok);
        // Resuming answers with the operator code, where a sign-on answers with a token.
        QCOMPARE(resumed.result.toString(), QStringLiteral("ANA"));
        QCOMPARE(second.call(QStringLiteral("Count"), {0, QString()}).refs.at(1).toString(),
                 QStringLiteral("ANA"));

        // A third connection is used so that the refusal comes from resuming itself and not from a
        // session already open there.
        first.authenticator->expire(token);
        Fixture third(first.authenticator);
        expectRefusal(third.call(QString::fromLatin1(csa::kResumeMethod), {token}), csa::kInvalidSession,
                      QStringLiteral("Sessão inválida ou expirada. Entre novamente no sistema."));
        expectRefusal(third.call(QStringLiteral("Count"), {0, QString()}), csa::kNotSignedOn);
    }

    void signOffRevokesTheToken() {
        Fixture f;
        const QByteArray token = f.signOn().result.toByteArray();
        QVERIFY(f.call(QString::fromLatin1(csa::kSignOffMethod)).ok);
        // The session must be gone from the store, not just from this connection; otherwise the
        // resume below would open it again.
        QCOMPARE(f.authenticator->sessionCount(), 0);
        expectRefusal(f.call(QStringLiteral("Count"), {0, QString()}), csa::kNotSignedOn);
        expectRefusal(f.call(QString::fromLatin1(csa::kResumeMethod), {token}), csa::kInvalidSession);
    }

    // A revocation elsewhere ends the session at the first call after the re-check is due, and not
    // before: calls in between cost no check.
    void revocationNoticedOnceTheCheckIsDue_data() {
        QTest::addColumn<bool>("resumed");
        QTest::addColumn<int>("checkSeconds");
        QTest::addColumn<int>("laterSeconds");
        QTest::addColumn<bool>("refused");
        for (const bool resumed : {false, true}) {
            // Starts a row with the `resumed` column already filled; the lines below add the other
            // three. Four cases for two ways of opening give eight rows.
            const auto row = [resumed](const char* name) -> QTestData& {
                return QTest::addRow("%s: %s", resumed ? "resumed" : "signed on", name) << resumed;
            };
            // With an interval of 30 seconds, a call after 29 is served unchecked and one after 30
            // is checked, so the limit itself counts as due. An interval of 0 makes each call due
            // even when no time has passed.
            row("within the interval") << 30 << 29 << false;
            row("interval reached") << 30 << 30 << true;
            row("checked on every call") << 0 << 0 << true;
            // A clock that reads earlier than the last check makes a check due. Otherwise a
            // revoked session would live on until the clock had caught up.
            row("clock set back") << 30 << -5 << true;
        }
    }
    void revocationNoticedOnceTheCheckIsDue() {
        QFETCH(bool, resumed);
        QFETCH(int, checkSeconds);
        QFETCH(int, laterSeconds);
        QFETCH(bool, refused);
        SessionFixture s(resumed, checkSeconds);
        Fixture& f = *s.f;
        QVERIFY(f.count().ok);
        // Ends the session in the store alone; the connection is not told and can learn of it only
        // by checking.
        s.authenticator->expire(s.token);
        f.now = kStart.addSecs(laterSeconds);

        const CallReply reply = f.count();
        if (!refused) {
            QVERIFY(reply.ok);
            // The call succeeds although the session is already revoked, and the count of 0 shows
            // why: the store was not asked.
            QCOMPARE(s.authenticator->checkCount(), 0);
            QVERIFY(f.dispatcher.isSignedOn());
            QVERIFY(!f.dispatcher.shouldClose());
            return;
        }
        expectRefusal(reply, csa::kInvalidSession, QStringLiteral("Sessão encerrada. Entre novamente."));
        QCOMPARE(f.state.calls, 1); // the refused call never reached its handler
        QVERIFY(!f.dispatcher.isSignedOn());
        QVERIFY(f.dispatcher.shouldClose());
        // The log still names ANA although the session ended during this very call, so the
        // operator must be noted before the session is dropped.
        QCOMPARE(f.log.last().operatorCode, QStringLiteral("ANA"));
        QCOMPARE(f.log.last().errorCode, QString::fromLatin1(csa::kInvalidSession));
    }

    // The expiry is known on the connection: it ends the session at its moment, without asking.
    void expiredSessionRefusedWithoutAsking_data() {
        QTest::addColumn<bool>("resumed");
        QTest::newRow("signed on") << false;
        QTest::newRow("resumed") << true;
    }
    void expiredSessionRefusedWithoutAsking() {
        QFETCH(bool, resumed);
        // The check interval of 3600 seconds is far longer than the 600 until expiry, so no
        // regular check falls due and the refusal can come only from the expiry held on the
        // connection.
        SessionFixture s(resumed, 3600, kStart.addSecs(600));
        Fixture& f = *s.f;
        // One millisecond before the expiry the call still works; at exactly 600 seconds it is
        // refused, so the moment of expiry no longer belongs to the session.
        f.now = kStart.addMSecs(600 * 1000 - 1);
        QVERIFY(f.count().ok);
        f.now = kStart.addSecs(600);
        expectRefusal(f.count(), csa::kInvalidSession, QStringLiteral("Sessão encerrada. Entre novamente."));
        QCOMPARE(s.authenticator->checkCount(), 0);
        QVERIFY(f.dispatcher.shouldClose());
    }

    // A session that holds goes on working; it is checked once per interval, not on every call.
    void validSessionCheckedOncePerInterval() {
        SessionFixture s(false, 30, kStart.addDays(1));
        Fixture& f = *s.f;
        // Six calls, at seconds 0 to 25, all inside the first interval and so without a check.
        for (int second = 0; second < 30; second += 5) {
            f.now = kStart.addSecs(second);
            QVERIFY(f.count().ok);
        }
        QCOMPARE(s.authenticator->checkCount(), 0);
        // At second 31 the first call checks and starts a new interval, so the second call at the
        // same moment does not check again.
        f.now = kStart.addSecs(31);
        QVERIFY(f.count().ok);
        QVERIFY(f.count().ok);
        QCOMPARE(s.authenticator->checkCount(), 1);
        // Exactly 30 seconds after the check at 31, so the next one is due.
        f.now = kStart.addSecs(61);
        QVERIFY(f.count().ok);
        QCOMPARE(s.authenticator->checkCount(), 2);
        // Six calls in the loop, two at second 31 and one at 61.
        QCOMPARE(f.state.calls, 9);
        QVERIFY(!f.dispatcher.shouldClose());
    }

    // A check that cannot be made refuses the call but keeps the session; the next call checks again.
    void failedCheckRefusesTheCallAndIsRepeated() {
        // An interval of 0 makes both calls below check, without moving the clock.
        SessionFixture s(false, 0);
        Fixture& f = *s.f;
        s.authenticator->setChecksFail(true);
        // Has to be set up before the call that logs the warning. Qt Test also fails the test if
        // the expected message does not appear.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^method .*unreachable")));
        expectRefusal(f.count(), csa::kInternalError);
        QVERIFY(f.dispatcher.isSignedOn());
        QVERIFY(!f.dispatcher.shouldClose());
        s.authenticator->setChecksFail(false);
        QVERIFY(f.count().ok);
        // The failed attempt counts as well, so 2 shows that the second call asked again instead
        // of relying on the first.
        QCOMPARE(s.authenticator->checkCount(), 2);
    }

    // Signing off needs no valid session: it ends the session whatever became of it.
    void signOffAfterTheSessionExpired() {
        SessionFixture s(false, 30, kStart.addSecs(60));
        Fixture& f = *s.f;
        // Past both the expiry at 60 seconds and the check interval, so another method would be
        // refused here and the connection closed.
        f.now = kStart.addSecs(120);
        QVERIFY(f.call(QString::fromLatin1(csa::kSignOffMethod)).ok);
        QCOMPARE(s.authenticator->sessionCount(), 0);
        QVERIFY(!f.dispatcher.shouldClose());
    }

    // An empty message means that the text is not compared, as for the result that is no packet.
    // An error thrown without a code is given the code "error".
    void handlerOutcomesBecomeReplies_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("csa::Error keeps code and message")
            << QStringLiteral("Refuse") << kModule << QStringLiteral("not_found")
            << QStringLiteral("Proposta não encontrada.");
        QTest::newRow("csa::Error without code") << QStringLiteral("RefuseWithoutCode") << kModule
                                                 << QStringLiteral("error") << QStringLiteral("Falhou.");
        QTest::newRow("other exception hides its text")
            << QStringLiteral("Crash") << kModule << QString::fromLatin1(csa::kInternalError)
            << QStringLiteral("Erro interno do servidor. Tente novamente ou avise o suporte.");
        QTest::newRow("result that is no packet")
            << QStringLiteral("Odd") << kModule << QString::fromLatin1(csa::kInternalError) << QString();
        QTest::newRow("unknown method")
            << QStringLiteral("GetNada") << kModule << QString::fromLatin1(csa::kUnknownMethod)
            << QStringLiteral("Método desconhecido: KOV01500.rdmContServAss.GetNada.");
        QTest::newRow("unknown module") << QStringLiteral("Count") << QStringLiteral("KOV09999.rdm")
                                        << QString::fromLatin1(csa::kUnknownModule)
                                        << QStringLiteral("Módulo remoto desconhecido: KOV09999.rdm.");
    }
    void handlerOutcomesBecomeReplies() {
        QFETCH(QString, method);
        QFETCH(QString, module);
        QFETCH(QString, code);
        QFETCH(QString, message);
        Fixture f;
        f.signOn();
        // Both the crash and the unusable result log a warning on the server side; the other
        // refusals are ordinary outcomes and expect none.
        if (code == QLatin1String(csa::kInternalError))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^method .*")));
        const CallReply reply = f.call(method, {0, QString()}, module);
        expectRefusal(reply, code.toLatin1().constData(), message);
        // The crashing handler throws "database connection lost"; none of that may show up in what
        // the caller reads.
        QVERIFY(!reply.errorMessage.contains(QLatin1String("database")));
        QVERIFY(f.dispatcher.isSignedOn()); // a failed call leaves the session as it was
    }

    // The log names the operator of a failed sign-on only when the text has the form of a code.
    void failedSignOnLogsOnlyAWellFormedCode_data() {
        // A CBOR value instead of a string, so that a row can also send an operator code that is
        // not text.
        QTest::addColumn<QCborValue>("code");
        QTest::addColumn<QString>("logged");
        QTest::newRow("unknown code") << QCborValue(QStringLiteral("ZÉ")) << QStringLiteral("ZÉ");
        // Written as it came, the line break would start a second log line that looks like a
        // successful call by ADMIN.
        QTest::newRow("forged line") << QCborValue(QStringLiteral("ADMIN\ncall operator=ADMIN outcome=ok"))
                                     << QStringLiteral("(inválido)");
        QTest::newRow("60,000 characters")
            << QCborValue(QString(60000, QLatin1Char('A'))) << QStringLiteral("(inválido)");
        QTest::newRow("not text") << QCborValue(42) << QStringLiteral("(inválido)");
    }
    void failedSignOnLogsOnlyAWellFormedCode() {
        QFETCH(QCborValue, code);
        QFETCH(QString, logged);
        Fixture f;
        f.call(QString::fromLatin1(csa::kSignOnMethod), {code, QStringLiteral("x")});
        // One entry is written for each attempt, also when the arguments are refused as malformed.
        QCOMPARE(f.log.size(), 1);
        QCOMPARE(f.log.first().operatorCode, logged);
    }

    // Six calls give six entries in the same order, and the lists below are read in parallel by
    // index. The first call comes before a sign-on and so has no operator; the failed sign-on is
    // logged with the code it tried.
    void logTellsWhoCalledWhatAndHowItEnded() {
        Fixture f;
        f.call(QStringLiteral("Count"), {0, QString()});
        f.signOn(QStringLiteral("wrong"));
        f.signOn();
        f.call(QStringLiteral("Count"), {0, QString()});
        f.call(QStringLiteral("Refuse"));
        f.call(QString::fromLatin1(csa::kSignOffMethod));

        QCOMPARE(f.log.size(), 6);
        // The names are spelled out here instead of taken from the constants, so a change to how
        // sign-on and sign-off appear in the log is noticed.
        const QStringList methods = {QStringLiteral("Count"),  QStringLiteral("SignOn"),
                                     QStringLiteral("SignOn"), QStringLiteral("Count"),
                                     QStringLiteral("Refuse"), QStringLiteral("SignOff")};
        const QStringList operators = {QString(),
                                       QStringLiteral("ANA"),
                                       QStringLiteral("ANA"),
                                       QStringLiteral("ANA"),
                                       QStringLiteral("ANA"),
                                       QStringLiteral("ANA")};
        const QList<bool> outcomes = {false, false, true, true, false, true};
        const QStringList codes = {QString::fromLatin1(csa::kNotSignedOn),
                                   QString::fromLatin1(csa::kSignOnFailed),
                                   QString(),
                                   QString(),
                                   QStringLiteral("not_found"),
                                   QString()};
        for (int i = 0; i < f.log.size(); ++i) {
            const csa::CallLogEntry& entry = f.log.at(i);
            QCOMPARE(entry.method, methods.at(i));
            QCOMPARE(entry.operatorCode, operators.at(i));
            QCOMPARE(entry.ok, outcomes.at(i));
            QCOMPARE(entry.errorCode, codes.at(i));
            QCOMPARE(entry.module, kModule);
            QCOMPARE(entry.peerAddress, QStringLiteral("127.0.0.1:5000"));
            QVERIFY(entry.durationUs >= 0);
        }
    }
};

// Provides main() with a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TstCallDispatcher)
#include "tst_call_dispatcher.moc"

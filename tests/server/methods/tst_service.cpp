/*
 * Drives the server through real connections and checks sign-on, sessions, argument checks and the
 * log of calls. A ServerFixture listens on a port, a ModuleClient connects to it, signs on for a
 * token and sends calls, and a reply carries a result or an error code with a message. Several
 * tests also look into the database behind the server to see what a call left there. A connection
 * has to sign on or resume a token before its calls are served. LogCapture is set up before the
 * server, so that it hears it from the start.
 */
#include "csa/contracts/layouts.h"
#include "csa/net/protocol.h"
#include "csa/net/session.h"
#include "csa/net/sign_on.h"
#include "csa/net/tnetconnection.h"
#include "method_fixture.h"

#include <QCryptographicHash>
#include <QMutex>

using namespace methodstest;

namespace {

// Collects the server's log lines while it lives (the server logs on its worker threads).
class LogCapture {
public:
    // Clears what an earlier capture left. The lines are static because Qt takes a plain function
    // as message handler, which has no object to write to; so only one LogCapture may live at a
    // time.
    LogCapture() {
        // No lock is needed here: the handler that appends is not installed yet.
        s_lines.clear();
        m_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    // Returns a copy made under the lock, so the caller can filter and join it while worker
    // threads still log.
    QStringList lines() const {
        const QMutexLocker lock(&s_mutex);
        return s_lines;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
        const QMutexLocker lock(&s_mutex);
        s_lines.append(message);
    }

    QtMessageHandler m_previous = nullptr;
    static inline QMutex s_mutex;
    static inline QStringList s_lines;
};

} // namespace

class TestService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void signOnAndCall_data() { addBackendRows(); }
    void signOnAndCall() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        ModuleClient client(server.port());
        const csa::CallReply signOn = client.signOn(kPlain, kPassword);
        QVERIFY_OK(signOn);
        QCOMPARE(signOn.result.toByteArray().size(), 32);

        const csa::CallReply reply = client.call(QStringLiteral("GetDataServ"), {});
        QVERIFY_OK(reply);
        const Table table(reply.result);
        QCOMPARE(table.fields(), csa::layouts::cdsDataServ());
        QCOMPARE(table.size(), 1);
        QCOMPARE(table.value(0, QStringLiteral("DATA")).toDateTime(), at(2026, 12, 10));
    }

    // Only the SHA-256 of a token is kept; the token itself never reaches the database.
    void sessionsKeepOnlyTheTokenHash_data() { addBackendRows(); }
    void sessionsKeepOnlyTheTokenHash() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        const auto client = server.client(kAuditor);
        // The column holds the hash as hexadecimal text in lower case, 64 characters for the 32
        // bytes of a SHA-256. Finding the operator by it proves that the row belongs to this
        // token.
        const QString hash = QString::fromLatin1(
            QCryptographicHash::hash(client->token(), QCryptographicHash::Sha256).toHex());
        QCOMPARE(stored(server.db(),
                        QStringLiteral("SELECT CDOPERADOR FROM SESSAOSERV WHERE DSHASHTOKEN = ?"), {hash})
                     .toString(),
                 kAuditor);
        QCOMPARE(count(server.db(), QStringLiteral("SESSAOSERV")), 1);
    }

    // Three different causes lead to the same error code and the same text, so the reply does not
    // tell whether the operator exists.
    void refusedSignOn_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("operatorCode");
        QTest::addColumn<QString>("password");
        for (const QString& backend : backendNames()) {
            QTest::newRow(qPrintable(backend + QStringLiteral(": wrong password")))
                << backend << kAuditor << QStringLiteral("senha-errada");
            QTest::newRow(qPrintable(backend + QStringLiteral(": unknown operator")))
                << backend << QStringLiteral("NINGUEM") << kPassword;
            // The code is stored as AUDITOR, and upper and lower case count as different.
            QTest::newRow(qPrintable(backend + QStringLiteral(": code in another case")))
                << backend << QStringLiteral("auditor") << kPassword;
        }
    }
    void refusedSignOn() {
        FETCH_BACKEND(backend);
        QFETCH(QString, operatorCode);
        QFETCH(QString, password);
        ServerFixture server(backend);
        ModuleClient client(server.port());
        const csa::CallReply refused = client.signOn(operatorCode, password);
        QVERIFY_REFUSED(refused, csa::kSignOnFailed);
        QCOMPARE(refused.errorMessage, QStringLiteral("Operador ou senha inválidos."));
        // A refusal leaves no session row and no sign-on on the connection, so the next call fails
        // as well.
        QCOMPARE(count(server.db(), QStringLiteral("SESSAOSERV")), 0);
        QVERIFY_REFUSED(client.call(QStringLiteral("GetDataServ"), {}), csa::kNotSignedOn);
        // The same connection may still sign on properly.
        QVERIFY_OK(client.signOn(kAuditor, kPassword));
        QVERIFY_OK(client.call(QStringLiteral("GetDataServ"), {}));
    }

    // Before a sign-on nothing is served, reads and writes alike, and the database stays as it was.
    void callsBeforeSignOnAreRefused_data() { addBackendRows(); }
    void callsBeforeSignOnAreRefused() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        ModuleClient client(server.port());
        const qint64 confirmed =
            stored(server.db(), QStringLiteral("SELECT COUNT(*) FROM SERVPREST WHERE IDSITSERVPREST = 'C'"))
                .toLongLong();
        // The six arguments are of the right number and kinds, so only the missing sign-on can be
        // the reason for the refusal.
        QVERIFY_REFUSED(client.call(QStringLiteral("GetServPres"),
                                    {dateArg(2026, 12, 1), dateArg(2026, 12, 31), QString(),
                                     QStringLiteral("T"), QString(), QStringLiteral("T")}),
                        csa::kNotSignedOn);
        QVERIFY_REFUSED(
            client.call(QStringLiteral("SetConfirmaCSA"), {QStringLiteral("01"), kAna, kHorizonte,
                                                           dateArg(2026, 12, 8), QStringLiteral("00001")}),
            csa::kNotSignedOn);
        QCOMPARE(
            stored(server.db(), QStringLiteral("SELECT COUNT(*) FROM SERVPREST WHERE IDSITSERVPREST = 'C'"))
                .toLongLong(),
            confirmed);
    }

    // A token resumes on another connection until it is signed off or expires.
    void resumeSignOffAndExpiry_data() { addBackendRows(); }
    void resumeSignOffAndExpiry() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        const auto first = server.client(kManager);
        const QByteArray token = first->token();

        ModuleClient second(server.port());
        const csa::CallReply resumed = second.resume(token);
        QVERIFY_OK(resumed);
        QCOMPARE(resumed.result.toString(), kManager);
        QVERIFY_OK(second.call(QStringLiteral("GetDataServ"), {}));

        // Signing off on the first connection ends the session itself, so its token no longer
        // opens a new connection.
        QVERIFY_OK(first->call(QString::fromLatin1(csa::kSignOffMethod), {}));
        QVERIFY_REFUSED(ModuleClient(server.port()).resume(token), csa::kInvalidSession);

        // The first token is gone, so the expiry part needs a session of its own, begun before the
        // clock moves.
        const auto later = server.client(kManager);
        // A session lives between 11 and 13 hours: 11 hours on it resumes, and 2 hours later it
        // does not. The resume in between does not start the time again, or the token would still
        // be good at 13 hours.
        server.advanceSessionClock(11 * 3600);
        QVERIFY_OK(ModuleClient(server.port()).resume(later->token()));
        server.advanceSessionClock(2 * 3600);
        QVERIFY_REFUSED(ModuleClient(server.port()).resume(later->token()), csa::kInvalidSession);
        // The right length, but never handed out.
        QVERIFY_REFUSED(ModuleClient(server.port()).resume(QByteArray(32, 'x')), csa::kInvalidSession);
    }

    // Wrong argument counts and types are refused with a message naming the method; the connection and
    // the server go on serving.
    void wrongArguments_data() {
        // Each row is one refused call: backend, method, arguments and the start of the expected
        // message. The messages count the arguments from 1, so "argumento 3" is args.at(2).
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QCborArray>("args");
        QTest::addColumn<QString>("message");
        const QCborValue day = dateArg(2026, 12, 8);
        const QString sqlite = QStringLiteral("sqlite");
        QTest::newRow("too few") << sqlite << QStringLiteral("GetServPres")
                                 << QCborArray{day, day, QString(), QStringLiteral("T"), QString()}
                                 << QStringLiteral("GetServPres espera 6 argumentos e recebeu 5.");
        QTest::newRow("too many") << sqlite << QStringLiteral("GetDataServ") << QCborArray{1}
                                  << QStringLiteral("GetDataServ espera 0 argumentos e recebeu 1.");
        // The digits read like a date, but a plain integer is not converted; a date has to come as
        // dateArg builds it.
        QTest::newRow("number for a date")
            << sqlite << QStringLiteral("GetServPres")
            << QCborArray{20261208, day, QString(), QStringLiteral("T"), QString(), QStringLiteral("T")}
            << QStringLiteral("GetServPres: o argumento 1 deve ser uma data.");
        QTest::newRow("text for a date")
            << sqlite << QStringLiteral("GetDescServPres")
            << QCborArray{kHorizonte, QStringLiteral("00001"), QStringLiteral("08/12/2026"),
                          QStringLiteral("01"), kAna}
            << QStringLiteral("GetDescServPres: o argumento 3 deve ser uma data.");
        QTest::newRow("undefined for a code")
            << sqlite << QStringLiteral("GetPesqProjeto") << QCborArray{QCborValue(), kAna}
            << QStringLiteral("GetPesqProjeto: o argumento 1 deve ser um texto.");
        // What the frame reader makes of a wall-clock tag around -2^64 (an integer beyond 64 bits).
        QTest::newRow("date around -2^64")
            << sqlite << QStringLiteral("GetDescServPres")
            << QCborArray{kHorizonte, QStringLiteral("00001"),
                          QCborValue(QCborTag(csa::kWallClockTag), QCborValue(-18446744073709551616.0)),
                          QStringLiteral("01"), kAna}
            << QStringLiteral("GetDescServPres: o argumento 3 deve ser uma data.");
        // Starts from the real layout and changes the type of one field, so the other fields fit
        // and the refusal can only be about IDRESUAUDITCSA. The packet is made with nothing
        // besides the fields: their definitions alone are enough to refuse it.
        csa::FieldDefs verdictAsNumber = csa::layouts::cdsServPres();
        for (csa::FieldDef& field : verdictAsNumber) {
            if (field.name == QLatin1String("IDRESUAUDITCSA"))
                field = csa::integerField(field.name);
        }
        QTest::newRow("field of another type")
            << sqlite << QStringLiteral("SetServPres")
            << QCborArray{QCborValue(csa::ChangePacket::make(verdictAsNumber, {}).bytes())}
            << QStringLiteral(
                   "O pacote de alterações traz o campo IDRESUAUDITCSA como número inteiro, mas em "
                   "cdsServPres ele é texto.");
        QTest::newRow("number for a code")
            << sqlite << QStringLiteral("GetPesqProjeto") << QCborArray{1, kAna}
            << QStringLiteral("GetPesqProjeto: o argumento 1 deve ser um texto.");
        QTest::newRow("text for a packet")
            << sqlite << QStringLiteral("SetServPres") << QCborArray{QStringLiteral("x")}
            << QStringLiteral("SetServPres: o argumento 1 deve ser um pacote de alterações.");
        // A null gets a message of its own, which names the set whose packet is expected.
        QTest::newRow("no packet")
            << sqlite << QStringLiteral("SetAtivCSA") << QCborArray{QCborValue(nullptr)}
            << QStringLiteral("SetAtivCSA: o argumento 1 deve ser o pacote de alterações de cdsAtivCSA.");
        // A byte string is the right kind of argument, so this one gets past the type check and
        // fails when its content is read.
        QTest::newRow("malformed packet")
            << sqlite << QStringLiteral("SetServPres") << QCborArray{QByteArray("not cbor")}
            << QStringLiteral("Pacote de alterações de cdsServPres inválido");
        // The packet is well formed but has the fields of cdsServPres; the message names one that
        // cdsAtivCSA does not have.
        QTest::newRow("packet of another set")
            << sqlite << QStringLiteral("SetAtivCSA")
            << QCborArray{QCborValue(csa::ChangePacket::make(csa::layouts::cdsServPres(), {}).bytes())}
            << QStringLiteral("O pacote de alterações traz o campo DTHRENTR1TUR, que não é de cdsAtivCSA.");
        QTest::newRow("postgresql: map for a code")
            << QStringLiteral("postgresql") << QStringLiteral("GetPesqBaseline") << QCborArray{QCborMap{}}
            << QStringLiteral("GetPesqBaseline: o argumento 1 deve ser um texto.");
    }
    void wrongArguments() {
        FETCH_BACKEND(backend);
        QFETCH(QString, method);
        QFETCH(QCborArray, args);
        QFETCH(QString, message);
        ServerFixture server(backend);
        const auto client = server.client(kPlain);
        const csa::CallReply refused = client->call(method, args);
        QVERIFY_REFUSED(refused, csa::kBadArgument);
        // Only the start has to match, so a row can leave out what follows, as "malformed packet"
        // does.
        QVERIFY2(refused.errorMessage.startsWith(message), qPrintable(refused.errorMessage));
        QVERIFY_OK(client->call(QStringLiteral("GetDataServ"), {}));
    }

    // One client's refused calls and failures do not disturb another's.
    void otherClientsKeepBeingServed() {
        ServerFixture server(csa::serverdb::Backend::Sqlite);
        const auto careless = server.client(kPlain);
        const auto careful = server.client(kAuditor);
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!careless->call(QStringLiteral("GetHorario"), {1, 2}).ok);
            QVERIFY(!careless->call(QStringLiteral("NoSuchMethod"), {}).ok);
            const csa::CallReply reply =
                careful->call(QStringLiteral("GetPesqBaseline"), {QStringLiteral("PRJ1")});
            QVERIFY_OK(reply);
            QCOMPARE(Table(reply.result).column(QStringLiteral("NRBASELINEPR")),
                     (QStringList{QStringLiteral("001"), QStringLiteral("002")}));
        }
        QVERIFY_OK(careless->call(QStringLiteral("GetDataServ"), {}));
    }

    // The client library's own path: sign-on through csa::signOn, then a TNetConnection that presents the
    // session token on its own connection.
    void clientLibraryConnection() {
        ServerFixture server(csa::serverdb::Backend::Sqlite);
        // The session is one object for the whole process. It is reset first, and the port has to
        // be set before signOn(), which is given only the operator and the password.
        csa::currentSession() = csa::Session();
        csa::currentSession().port = server.port();
        csa::signOn(kAuditor, kPassword);
        csa::TNetConnection net;
        net.open();
        QCborArray args{QStringLiteral("PRJ1"), QStringLiteral("002")};
        const csa::CallReply reply = net.call(QStringLiteral("GetVdBaseline"), args);
        QVERIFY_OK(reply);
        QCOMPARE(Table(reply.result).column(QStringLiteral("NRBASELINEPR")),
                 QStringList{QStringLiteral("002")});
        net.close();
        csa::signOff();
    }

    // One line per call with operator, method, duration and outcome; never a password or an argument.
    void callLogNamesTheCallButNoSecret() {
        // Declared outside the block so that it outlives the server. The block ends client and
        // server first, so the lines are read after the server is gone.
        const LogCapture log;
        {
            ServerFixture server(csa::serverdb::Backend::Sqlite);
            ModuleClient client(server.port());
            QVERIFY(!client.signOn(kAuditor, QStringLiteral("segredo-errado")).ok);
            QVERIFY_OK(client.signOn(kAuditor, kPassword));
            QVERIFY_OK(client.call(QStringLiteral("GetPesqProjeto"),
                                   {kHorizonte, QStringLiteral("FILTRO-SECRETO")}));
        }
        const QStringList calls = log.lines().filter(QStringLiteral("call operator="));
        // The refused sign-on, the good one and the query, in that order; the refused one gets its
        // line too.
        QCOMPARE(calls.size(), 3);
        QVERIFY2(calls[0].contains(QStringLiteral("method=SignOn")), qPrintable(calls[0]));
        QVERIFY2(calls[0].contains(QStringLiteral("outcome=error:sign_on_failed")), qPrintable(calls[0]));
        QVERIFY2(calls[2].contains(QStringLiteral("operator=AUDITOR method=GetPesqProjeto")),
                 qPrintable(calls[2]));
        QVERIFY2(calls[2].contains(QStringLiteral("duration_ms=")), qPrintable(calls[2]));
        QVERIFY2(calls[2].endsWith(QStringLiteral("outcome=ok")), qPrintable(calls[2]));
        const QString everything = log.lines().join(QLatin1Char('\n'));
        QVERIFY(!everything.contains(QStringLiteral("segredo-errado")));
        QVERIFY(!everything.contains(kPassword));
        QVERIFY(!everything.contains(QStringLiteral("FILTRO-SECRETO")));
    }

    // Whatever a client sends, every call makes one line of the log: an operator code that is no code is
    // not shown, a method name is written out and cut.
    void callLogCannotBeForged() {
        const LogCapture log;
        {
            ServerFixture server(csa::serverdb::Backend::Sqlite);
            ModuleClient client(server.port());
            // After the line break comes what looks like a complete log line of a successful call
            // by ADMIN. Written out raw, it would read as a second entry.
            const QString forged = QStringLiteral("ADMIN\ncall operator=ADMIN method=SetServPres "
                                                  "peer=10.0.0.1:1 duration_ms=1.0 outcome=ok");
            QVERIFY(!client.signOn(forged, QStringLiteral("x")).ok);
            // The connection is not signed on, so the call is refused, yet it is logged with its
            // name. That name adds an escape sequence for terminals and 60000 letters to the
            // forged text.
            QVERIFY(
                !client.call(forged + QStringLiteral("\x1b[2J") + QString(60000, QLatin1Char('M')), {}).ok);
        }
        const QStringList calls = log.lines().filter(QStringLiteral("call operator="));
        QCOMPARE(calls.size(), 2);
        // The capture keeps a message as one entry even with line breaks in it, so the count alone
        // is not enough: each line is searched for a break as well.
        for (const QString& line : calls) {
            QVERIFY2(!line.contains(QLatin1Char('\n')) && !line.contains(QChar(0x1b)), qPrintable(line));
            QVERIFY2(line.size() < 400, qPrintable(line.left(400)));
        }
        QVERIFY2(calls[0].startsWith(QStringLiteral("call operator=(inválido) method=SignOn ")),
                 qPrintable(calls[0]));
        // The code is replaced as a whole, so not even its first word remains.
        QVERIFY2(!calls[0].contains(QStringLiteral("ADMIN")), qPrintable(calls[0]));
        // Here the break is two characters, a backslash and an n, which keeps the name on one
        // line.
        QVERIFY2(calls[1].contains(QStringLiteral("method=ADMIN\\ncall")), qPrintable(calls[1]));
        // The mark of the cut. Without the cut, the 60000 letters would go far beyond the 400
        // characters checked above.
        QVERIFY2(calls[1].contains(QStringLiteral("…(+")), qPrintable(calls[1]));
    }
};

QTEST_GUILESS_MAIN(TestService)
#include "tst_service.moc"

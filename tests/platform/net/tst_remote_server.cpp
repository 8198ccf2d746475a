/*
 * Runs a real server on the loopback interface and checks what clients see of it: sign-on,
 * sessions, calls, size limits, results in parts, time-outs and shutdown. Tests build their own
 * LoopbackServer, register handlers before starting it, and then call through TNetConnection, a
 * raw transport, RawClient or a bare socket, depending on how far the traffic strays from what the
 * normal client would send. The process-wide csa::currentSession() carries the token and the
 * client's frame limit from sign-on to the connections, so tests that alter it do so before the
 * open or call that should notice. Handlers run on the server's worker threads, which is why
 * counters and logs shared with the test are atomic or locked.
 */
#include "csa/data/datetime.h"
#include "csa/net/call_codec.h"
#include "csa/net/protocol.h"
#include "csa/net/tnetconnection.h"
#include "error_of.h"
#include "loopback_server.h"
#include "raw_client.h"

#include <QMutex>
#include <QSemaphore>
#include <QTcpSocket>
#include <QTest>
#include <QtEndian>
#include <atomic>
#include <thread>

using csa::CallReply;
using csa::TNetConnection;

namespace {

// Doubles the integer, upper-cases the text and moves the date a day on, in place; answers a packet
// naming the caller and the call.
QCborValue echo(csa::CallContext& ctx, QCborArray& args) {
    args[0] = args.at(0).toInteger() * 2;
    args[1] = args.at(1).toString().toUpper();
    // A null third argument decodes to an invalid value and stays as it is, so callers with no
    // interest in dates pass nullptr.
    const QVariant date = csa::decodeArgument(args.at(2));
    if (date.isValid())
        args[2] = csa::encodeArgument(date.toDateTime().addDays(1));
    // The text is read back after the upper-casing above, so ANA sending "ação" gets "ANA/AÇÃO".
    return QCborValue((ctx.operatorCode + QLatin1Char('/') + args.at(1).toString()).toUtf8());
}

// A worker's state: which thread made it and how many calls it served.
struct Tally : csa::ConnectionState {
    // Static, so the count spans all workers and can still be read after their states are gone;
    // atomic, because workers create and destroy states at the same time.
    static inline std::atomic<int> alive{0};
    static inline std::atomic<int> onOtherThread{0}; // destroyed on another thread than made on
    // Set while the object is being constructed, so it records the thread that ran the factory.
    Qt::HANDLE madeOn = QThread::currentThreadId();
    int calls = 0;
    Tally() { ++alive; }
    ~Tally() override {
        // Runs on whichever thread destroys the state; a mismatch is only counted here, and the
        // test compares the count after the server has stopped.
        if (QThread::currentThreadId() != madeOn)
            ++onOtherThread;
        --alive;
    }
};

// Builds the length prefix of a frame: four bytes, most significant first, so 3 becomes 00 00 00
// 03. The buffer may start uninitialized because qToBigEndian overwrites all four bytes.
QByteArray frameHeader(quint32 length) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}

// A socket that sends `bytes` and reports whether the server hung up on it.
bool serverHangsUpAfter(quint16 port, const QByteArray& bytes) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    // A failed connect returns false, so a server that is not listening cannot pass for one that
    // hung up.
    if (!socket.waitForConnected(5000))
        return false;
    socket.write(bytes);
    socket.waitForBytesWritten(5000);
    // The state is looked at first because the disconnect may already have been handled while
    // waiting for the write, and waitForDisconnected returns false on a socket that is already
    // unconnected.
    return socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(5000);
}

} // namespace

class TstRemoteServer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before each test function and data row. A Tally left over from an earlier
    // server would distort the counts below, so the test fails here instead.
    void init() { QCOMPARE(Tally::alive.load(), 0); }

    void signedOnCallReturnsResultAndInOutArguments() {
        LoopbackServer loop;
        loop.add(QStringLiteral("Echo"), echo);
        loop.startSignedOn();
        QCOMPARE(csa::currentSession().operatorCode, QStringLiteral("ANA"));
        QVERIFY(!csa::currentSession().token.isEmpty());

        TNetConnection net;
        net.open();
        QCOMPARE(net.host(), QStringLiteral("127.0.0.1"));
        QCOMPARE(net.port(), loop.server.serverPort());
        // One day on from 31 December crosses both a month and a year, and the time of 22:15 has
        // to survive the trip.
        const QDateTime date = csa::wallClock(QDate(2024, 12, 31), QTime(22, 15));
        // echo changes the first three arguments and ignores the fourth; the null date there shows
        // that an empty value comes back as an empty QVariant.
        QCborArray args = csa::encodeArguments({21, QStringLiteral("ação"), date, QDateTime()});
        const CallReply reply = net.call(QStringLiteral("Echo"), args);
        QVERIFY(reply.ok);
        QCOMPARE(reply.result.toByteArray(), QStringLiteral("ANA/AÇÃO").toUtf8());
        // The parentheses around the expected list keep the QCOMPARE macro from splitting it at
        // its commas. The integer is compared as qint64(42), twice the 21 sent.
        QCOMPARE(csa::decodeArguments(args),
                 (QVariantList{qint64(42), QStringLiteral("AÇÃO"), date.addDays(1), QVariant()}));
    }

    void callsBeforeSignOnRefused() {
        LoopbackServer loop;
        loop.add(QStringLiteral("Echo"), echo);
        loop.start();
        // No sign-on is sent on this transport, so the server meets the call from a connection
        // without a session.
        const auto transport = loop.rawTransport();
        const CallReply reply =
            transport->call({1, kTestModule, QStringLiteral("Echo"), {1, QString(), nullptr}});
        QVERIFY(!reply.ok);
        QCOMPARE(reply.errorCode, QString::fromLatin1(csa::kNotSignedOn));
        QCOMPARE(reply.errorMessage, QStringLiteral("Sessão não iniciada."));
        // This refusal is an ordinary reply: the client may still sign on over the same
        // connection.
        QVERIFY(transport->isOpen());
    }

    void wrongPasswordRefusedAndRepeatedGuessesHungUp() {
        csa::ServerOptions options = LoopbackServer::quickOptions();
        // With a limit of 2, two wrong guesses on a connection still get an answer, and a third
        // finds the connection closed.
        options.dispatch.maxSignOnFailures = 2;
        LoopbackServer loop(options);
        loop.start();
        // The password differs from the accepted "s3nha" only in case, so the comparison has to be
        // case-sensitive.
        QCOMPARE(errorMessageOf([] { csa::signOn(QStringLiteral("ANA"), QStringLiteral("S3NHA")); }),
                 QStringLiteral("Operador ou senha inválidos."));
        QVERIFY(csa::currentSession().token.isEmpty());
        QVERIFY(csa::currentSession().operatorCode.isEmpty());

        const auto transport = loop.rawTransport();
        const csa::CallRequest guess{1,
                                     QString(),
                                     QString::fromLatin1(csa::kSignOnMethod),
                                     {QStringLiteral("ANA"), QStringLiteral("1234")}};
        // Both guesses are answered although csa::signOn has failed once already, so that failure
        // must not count against this transport.
        QCOMPARE(transport->call(guess).errorCode, QString::fromLatin1(csa::kSignOnFailed));
        QCOMPARE(transport->call(guess).errorCode, QString::fromLatin1(csa::kSignOnFailed));
        // With the connection gone there is no reply to inspect; the call throws, and errorCodeOf
        // picks up the code.
        QCOMPARE(errorCodeOf([&] { transport->call(guess); }), QString::fromLatin1(csa::kConnectionFailed));
    }

    void badOrExpiredTokenRefusedOnOpen() {
        LoopbackServer loop;
        loop.startSignedOn();
        // Kept aside because the forged value overwrites it, and the real token is needed again
        // for the good open and for expire().
        const QByteArray token = csa::currentSession().token;
        TNetConnection net;

        csa::currentSession().token = "forged";
        QCOMPARE(errorMessageOf([&] { net.open(); }),
                 QStringLiteral("Sessão inválida ou expirada. Entre novamente no sistema."));
        QVERIFY(!net.isConnected());

        csa::currentSession().token = token;
        net.open();
        QVERIFY(net.isConnected());
        // Closed so that the open() below has to present the token again, this time after it has
        // expired.
        net.close();

        loop.authenticator->expire(token);
        QCOMPARE(errorCodeOf([&] { net.open(); }), QString::fromLatin1(csa::kInvalidSession));
        QVERIFY(!net.isConnected());
    }

    void signOffRevokesTheSession() {
        LoopbackServer loop;
        loop.startSignedOn();
        // Copied before signOff() clears it. Putting it back afterwards shows that the server has
        // forgotten the session too, not just the client.
        const QByteArray token = csa::currentSession().token;
        csa::signOff();
        QVERIFY(csa::currentSession().token.isEmpty());
        QCOMPARE(loop.authenticator->sessionCount(), 0);
        csa::currentSession().token = token;
        TNetConnection net;
        QCOMPARE(errorCodeOf([&] { net.open(); }), QString::fromLatin1(csa::kInvalidSession));
    }

    // A session revoked under a live connection: the next call is refused and the server hangs up.
    void endedSessionRefusedAndHungUp() {
        csa::ServerOptions options = LoopbackServer::quickOptions();
        // With an interval of 0 an ended session is noticed on the very next call; with a longer
        // one the call could still be served on the strength of an earlier check.
        options.dispatch.sessionCheckSeconds = 0;
        LoopbackServer loop(options);
        loop.add(QStringLiteral("Echo"), echo);
        loop.start();
        // The sign-on goes over this same transport, so the session belongs to the connection
        // under test and the connection count of 1 below is exact.
        const auto transport = loop.rawTransport();
        const CallReply signedOn = transport->call({1,
                                                    kTestModule,
                                                    QString::fromLatin1(csa::kSignOnMethod),
                                                    {QStringLiteral("ANA"), QStringLiteral("s3nha")}});
        QVERIFY(signedOn.ok);
        const csa::CallRequest echoCall{2, kTestModule, QStringLiteral("Echo"), {1, QString(), nullptr}};
        QVERIFY(transport->call(echoCall).ok);
        QCOMPARE(loop.server.connectionCount(), 1);

        // A successful sign-on returns the token as its result, which is what the authenticator
        // needs to end that session.
        loop.authenticator->expire(signedOn.result.toByteArray());
        const CallReply refused = transport->call({3, kTestModule, QStringLiteral("Echo"), echoCall.args});
        QVERIFY(!refused.ok);
        QCOMPARE(refused.errorCode, QString::fromLatin1(csa::kInvalidSession));
        QCOMPARE(refused.errorMessage, QStringLiteral("Sessão encerrada. Entre novamente."));
        // The reply can arrive before the server has finished closing, and the client learns of
        // the close later still, so both checks poll.
        QTRY_COMPARE(loop.server.connectionCount(), 0);
        QTRY_VERIFY(!transport->isOpen());
    }

    // The client closes a connection whose session ended; the next call presents the token anew, which
    // is refused as it would be on any new connection.
    void endedSessionClosesTheClientsConnection() {
        csa::ServerOptions options = LoopbackServer::quickOptions();
        options.dispatch.sessionCheckSeconds = 0;
        LoopbackServer loop(options);
        loop.add(QStringLiteral("Echo"), echo);
        loop.startSignedOn();
        TNetConnection net;
        QCborArray args{1, QString(), nullptr};
        QVERIFY(net.call(QStringLiteral("Echo"), args).ok);

        loop.authenticator->expire(csa::currentSession().token);
        // The first call after the expiry still travels over the open connection, so the refusal
        // comes back as a reply. The second has to open a new connection first, and a refused open
        // throws, hence errorMessageOf there.
        const CallReply refused = net.call(QStringLiteral("Echo"), args);
        QCOMPARE(refused.errorCode, QString::fromLatin1(csa::kInvalidSession));
        QVERIFY(!net.isConnected());
        QCOMPARE(errorMessageOf([&] { net.call(QStringLiteral("Echo"), args); }),
                 QStringLiteral("Sessão inválida ou expirada. Entre novamente no sistema."));
        QVERIFY(!net.isConnected());
        QTRY_COMPARE(loop.server.connectionCount(), 0);
    }

    void refusalsReachTheClientAsMessages_data() {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("message");
        QTest::newRow("handler error") << QStringLiteral("Refuse") << QStringLiteral("CSA já confirmada.");
        QTest::newRow("unknown method")
            << QStringLiteral("GetNada")
            << QStringLiteral("Método desconhecido: KOV01500.rdmContServAss.GetNada.");
    }
    void refusalsReachTheClientAsMessages() {
        QFETCH(QString, method);
        QFETCH(QString, message);
        LoopbackServer loop;
        // The return type is spelled out because the body only throws; without it the lambda would
        // be deduced to return void and would not fit a handler.
        loop.add(QStringLiteral("Refuse"), [](csa::CallContext&, QCborArray&) -> QCborValue {
            throw csa::Error(QStringLiteral("CSA já confirmada."), QStringLiteral("confirmed"));
        });
        loop.startSignedOn();
        TNetConnection net;
        QCborArray args{QStringLiteral("x")};
        const CallReply reply = net.call(method, args); // opens on first use
        QVERIFY(!reply.ok);
        QCOMPARE(reply.errorMessage, message);
        // After a refused call the caller's arguments are just as they were sent.
        QCOMPARE(args, QCborArray{QStringLiteral("x")});

        // The same refusal now arrives as an exception with the same message, and the connection
        // stays open either way.
        net.setThrowException(true);
        QCOMPARE(errorMessageOf([&] { net.call(method, args); }), message);
        QVERIFY(net.isConnected());
    }

    // Calls of every connection run on the workers; each worker makes its own state on its own thread,
    // keeps it from call to call and destroys it there when the server stops.
    void eachWorkerHasItsOwnStateOnItsThread() {
        csa::ServerOptions options = LoopbackServer::quickOptions();
        // Two workers for six client threads, so calls from different connections must share
        // workers and at most two states may exist.
        options.workers = 2;
        LoopbackServer loop(options);
        std::atomic<int> madeOnCallerThread{0};
        const Qt::HANDLE testThread = QThread::currentThreadId();
        // Counts the times the factory runs on the test's own thread; the expected number is zero,
        // since states are to be made on the workers.
        loop.server.setConnectionStateFactory([&]() -> std::unique_ptr<csa::ConnectionState> {
            if (QThread::currentThreadId() == testThread)
                ++madeOnCallerThread;
            return std::make_unique<Tally>();
        });
        loop.add(QStringLiteral("Count"), [](csa::CallContext& ctx, QCborArray& args) {
            Tally& tally = ctx.state<Tally>();
            // A state handed to the wrong thread becomes an error reply, which the client sees as
            // an exception and leaves out of served.
            if (tally.madeOn != QThread::currentThreadId())
                throw csa::Error(QStringLiteral("state of another thread"));
            // A plain int is enough here, since only the worker owning the state may reach it.
            args[0] = ++tally.calls;
            return QCborValue(nullptr);
        });
        loop.startSignedOn();
        constexpr int clients = 6;
        constexpr int callsEach = 20;
        std::atomic<int> served{0};
        std::vector<std::thread> threads;
        for (int client = 0; client < clients; ++client) {
            threads.emplace_back([&served] {
                TNetConnection net;
                net.setThrowException(true);
                for (int n = 0; n < callsEach; ++n) {
                    QCborArray args{0};
                    // An exception leaving a std::thread ends the whole process, so it is
                    // swallowed here; the missing increment then shows up in the total.
                    try {
                        net.call(QStringLiteral("Count"), args);
                        ++served;
                    } catch (const csa::Error&) {
                    }
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        // 6 clients with 20 calls each must give 120.
        QCOMPARE(served.load(), clients * callsEach);
        // A range and not an exact number: the test does not require that both workers have made a
        // state, only that no more than two exist.
        QVERIFY(Tally::alive.load() >= 1);
        QVERIFY(Tally::alive.load() <= 2);
        // The states live until the server stops, so the counts of states left and of wrong-thread
        // destructions are final only after this.
        loop.server.stop();
        QCOMPARE(Tally::alive.load(), 0);
        QCOMPARE(Tally::onOtherThread.load(), 0);
        QCOMPARE(madeOnCallerThread.load(), 0);
    }

    void stateThatCannotBeMadeIsReported() {
        LoopbackServer loop;
        loop.server.setConnectionStateFactory([]() -> std::unique_ptr<csa::ConnectionState> {
            throw csa::Error(QStringLiteral("Banco de dados indisponível."));
        });
        loop.start();
        // Has to be set up before the warning is logged. It also demands the warning: Qt Test
        // fails the test if a message announced this way never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("connection setup failed")));
        // The password is right this time; what fails is the factory, and its message reaches the
        // user who is signing on.
        QCOMPARE(errorMessageOf([] { csa::signOn(QStringLiteral("ANA"), QStringLiteral("s3nha")); }),
                 QStringLiteral("Banco de dados indisponível."));
    }

    void manyConcurrentClientsGetTheirOwnAnswers() {
        LoopbackServer loop;
        loop.add(QStringLiteral("Echo"), echo);
        loop.startSignedOn();
        constexpr int clients = 32;
        constexpr int callsEach = 20;
        std::atomic<int> right{0};
        std::vector<std::thread> threads;
        for (int client = 0; client < clients; ++client) {
            threads.emplace_back([client, &right] {
                TNetConnection net;
                for (int n = 0; n < callsEach; ++n) {
                    // Text and number are unique to one client and one call, so an answer
                    // delivered to the wrong caller cannot match. Client 3 in its call 7 sends
                    // "c3-n7" and 3007, and expects 6014, "C3-N7" and "ANA/C3-N7".
                    const QString text = QStringLiteral("c%1-n%2").arg(client).arg(n);
                    QCborArray args{client * 1000 + n, text, nullptr};
                    try {
                        const CallReply reply = net.call(QStringLiteral("Echo"), args);
                        if (reply.ok && args.at(0).toInteger() == 2 * (client * 1000 + n) &&
                            args.at(1).toString() == text.toUpper() &&
                            reply.result.toByteArray() == ("ANA/" + text.toUpper()).toUtf8())
                            ++right;
                    } catch (const csa::Error&) {
                    }
                }
            });
        }
        for (std::thread& thread : threads)
            thread.join();
        // 32 clients times 20 calls makes 640 right answers; a wrong answer, a refusal or an
        // exception each leaves the total short.
        QCOMPARE(right.load(), clients * callsEach);
    }

    void misbehavingClientsDroppedWhileOthersAreServed() {
        LoopbackServer loop;
        loop.add(QStringLiteral("Echo"), echo);
        loop.startSignedOn();
        TNetConnection good;
        QCborArray args{1, QStringLiteral("a"), nullptr};
        // This call turns the 1 in args into 2. The same array is sent again at the end over the
        // same connection, giving the 4 checked there.
        QVERIFY(good.call(QStringLiteral("Echo"), args).ok);

        const quint16 port = loop.server.serverPort();
        // The header announces just the three bytes that follow, so the frame is complete and only
        // its content is at fault.
        QVERIFY(serverHangsUpAfter(port, frameHeader(3) + QByteArray("\x1c\x1c\x1c", 3))); // garbage CBOR
        // Only the header is sent. The server has to hang up on the announced length alone,
        // without waiting for a body that never comes.
        QVERIFY(serverHangsUpAfter(port, frameHeader(0x40000000)));                        // 1 GiB announced
        // A stranger may not send more than the small pre-sign-on limit.
        const csa::CallRequest big{1, kTestModule, QStringLiteral("Echo"), {QByteArray(100 * 1024, 'x')}};
        QVERIFY(serverHangsUpAfter(port, csa::requestFrame(big)));
        // A map that is no request is answered, then the connection closes.
        QVERIFY(serverHangsUpAfter(port, csa::encodeFrame(QCborValue(QCborArray{1, 2}))));

        QVERIFY(good.call(QStringLiteral("Echo"), args).ok);
        QCOMPARE(args.at(0).toInteger(), 4);
    }

    // A request the server cannot read is answered with bad_message under its own id when that can be
    // read, and the connection closes.
    void badMessageNamesTheRequest_data() {
        QTest::addColumn<QCborValue>("item");
        QTest::addColumn<qint64>("id");
        QTest::newRow("no method") << QCborValue(QCborMap{{QStringLiteral("id"), 41},
                                                          {QStringLiteral("module"), kTestModule},
                                                          {QStringLiteral("args"), QCborArray()}})
                                   << qint64(41);
        // An array has no id field to read, so the reply carries 0.
        QTest::newRow("no readable id") << QCborValue(QCborArray{41}) << qint64(0);
    }
    void badMessageNamesTheRequest() {
        QFETCH(QCborValue, item);
        QFETCH(qint64, id);
        LoopbackServer loop;
        loop.start();
        // The item is deliberately no valid request, so it is framed by hand and sent with
        // RawClient, which also lets the test read the reply and then watch for the hang-up.
        RawClient client(loop.server.serverPort());
        client.write(csa::encodeFrame(item));
        const CallReply reply = client.read();
        QCOMPARE(reply.errorCode, QString::fromLatin1(csa::kBadMessage));
        QCOMPARE(reply.id, id);
        QVERIFY(client.hungUp());
    }

    // The bytes of a wall-clock tag around the integer -2^64 are refused as the date they cannot be.
    void dateAroundAnIntegerBeyond64BitsRefused() {
        LoopbackServer loop;
        loop.add(QStringLiteral("Echo"), echo);
        loop.start();
        RawClient client(loop.server.serverPort());
        QVERIFY(client.signOn().ok);
        QByteArray cbor;
        {
            // Written item by item because QCborValue keeps integers as qint64 and cannot hold
            // -2^64. The block ends the writer's life before the bytes are used.
            QCborStreamWriter writer(&cbor);
            writer.startMap(4);
            // Writes three of the map's four entries as key and value; only id takes a number, the
            // other two take text. The fourth, args, follows the loop.
            for (const char* key : {"id", "module", "method"}) {
                writer.append(QLatin1String(key));
                if (qstrcmp(key, "id") == 0)
                    writer.append(7);
                else
                    writer.append(qstrcmp(key, "module") == 0 ? kTestModule : QStringLiteral("Echo"));
            }
            writer.append(QLatin1String("args"));
            writer.startArray(3);
            writer.append(1);
            writer.append(QLatin1String("x"));
            writer.append(QCborTag(csa::kWallClockTag));
            // QCborNegativeInteger(0) is Qt's way to write -2^64, since the true absolute value
            // does not fit in 64 bits.
            writer.append(QCborNegativeInteger(0)); // -2^64
            writer.endArray();
            writer.endMap();
        }
        // Makes sure the tag is followed directly by a negative integer with all 64 bits set, so
        // the refusal below is really about those bytes.
        QVERIFY(cbor.contains(QByteArray::fromHex("d99ca43bffffffffffffffff")));
        client.write(RawClient::header(quint32(cbor.size())) + cbor);
        const CallReply reply = client.read();
        // The request itself was readable, so the error is reported under its own id and as a bad
        // argument, not as a bad message.
        QCOMPARE(reply.id, 7);
        QCOMPARE(reply.errorCode, QString::fromLatin1(csa::kBadArgument));
        QCOMPARE(reply.errorMessage, QStringLiteral("Argumento inválido: data fora da faixa."));
    }

    void oversizedTrafficAfterSignOn() {
        csa::ServerOptions options = LoopbackServer::quickOptions();
        options.maxFrameBytes = 1024 * 1024;
        LoopbackServer loop(options);
        loop.add(QStringLiteral("Echo"), echo);
        // The result is 2 MiB, twice the limit set above.
        loop.add(QStringLiteral("Huge"),
                 [](csa::CallContext&, QCborArray&) { return QCborValue(QByteArray(2 * 1024 * 1024, 'h')); });
        loop.startSignedOn();
        TNetConnection net;

        QCborArray args{1, QString(300 * 1024, QLatin1Char('a')), nullptr}; // within the limit
        QVERIFY(net.call(QStringLiteral("Echo"), args).ok);

        // The server logs a warning when it withholds the oversized result; the expectation must
        // be in place before the call.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
        QCborArray none;
        const CallReply huge = net.call(QStringLiteral("Huge"), none);
        QVERIFY(!huge.ok);
        QCOMPARE(huge.errorCode, QString::fromLatin1(csa::kFrameTooLarge));
        QCOMPARE(huge.errorMessage,
                 QStringLiteral("O resultado é grande demais para ser enviado (limite do servidor: %1).")
                     .arg(csa::frameSizeText(1024 * 1024)));
        // Only the result was replaced by an error reply, so the connection stays in step and
        // usable.
        QVERIFY(net.isConnected());

        // The text alone fills the limit of 1,048,576 bytes, and the rest of the request pushes
        // the frame over it. In this direction the excess costs the connection.
        QCborArray tooBig{1, QString(1024 * 1024, QLatin1Char('b')), nullptr};
        QCOMPARE(errorCodeOf([&] { net.call(QStringLiteral("Echo"), tooBig); }),
                 QString::fromLatin1(csa::kConnectionFailed));
        QVERIFY(!net.isConnected());
        QVERIFY(net.call(QStringLiteral("Echo"), args).ok); // a fresh connection
    }

    // A list of about 120,000 CSAs already needs more than the former limit of 64 MiB: the defaults
    // deliver it; an end set to that limit refuses it and says whose limit it was.
    void replyAboveTheFormerLimit_data() {
        QTest::addColumn<qsizetype>("serverLimit");
        QTest::addColumn<qsizetype>("clientLimit");
        QTest::addColumn<QString>("refusal"); // empty: delivered
        const qsizetype former = qsizetype(64) * 1024 * 1024;
        QTest::newRow("defaults") << csa::kDefaultMaxFrameBytes << csa::kDefaultMaxFrameBytes << QString();
        QTest::newRow("server at the former limit")
            << former << csa::kDefaultMaxFrameBytes
            << QStringLiteral("O resultado é grande demais para ser enviado (limite do servidor: %1).")
                   .arg(csa::frameSizeText(former));
        // arg() fills the lowest-numbered marker, so the size goes into %1 here and %2 is left for
        // the port.
        QTest::newRow("client at the former limit")
            << csa::kDefaultMaxFrameBytes << former
            << QStringLiteral("A resposta do servidor 127.0.0.1:%2 excede o limite de %1 desta estação.")
                   .arg(csa::frameSizeText(former));
    }
    void replyAboveTheFormerLimit() {
        QFETCH(qsizetype, serverLimit);
        QFETCH(qsizetype, clientLimit);
        QFETCH(QString, refusal);
        // 65 MiB is 1 MiB above the former limit, so an end set to 64 MiB must refuse it while the
        // defaults let it through.
        const qsizetype size = qsizetype(65) * 1024 * 1024;
        csa::ServerOptions options = LoopbackServer::quickOptions();
        options.maxFrameBytes = serverLimit;
        LoopbackServer loop(options);
        loop.add(QStringLiteral("List"),
                 [size](csa::CallContext&, QCborArray&) { return QCborValue(QByteArray(size, 'r')); });
        loop.add(QStringLiteral("Echo"), echo);
        loop.startSignedOn();
        // Set after the sign-on and before the first call, which is when the connection opens.
        csa::currentSession().maxFrameBytes = clientLimit;
        // The port is known only once the server is running, so the client row's remaining marker
        // is filled here and not in the table.
        refusal = refusal.arg(loop.server.serverPort());
        TNetConnection net;
        net.setThrowException(true);
        QCborArray none;
        if (refusal.isEmpty()) {
            QCOMPARE(net.call(QStringLiteral("List"), none).result.toByteArray().size(), size);
            return;
        }
        // The warning is expected only when the server is the end that refuses. Announcing it in
        // the client's case would fail the test, as it would never be logged.
        if (serverLimit < clientLimit)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refused")));
        const csa::Error failure = [&] {
            try {
                net.call(QStringLiteral("List"), none);
            } catch (const csa::Error& error) {
                return error;
            }
            // Reached only if the oversized reply got through; the comparison below then fails and
            // shows "delivered" as the actual message.
            return csa::Error(QStringLiteral("delivered"));
        }();
        QCOMPARE(failure.message(), refusal);
        // Both refusals share this code, so the message alone tells which end set the limit.
        QCOMPARE(failure.code(), QString::fromLatin1(csa::kFrameTooLarge));
        QCborArray args{1, QString(), nullptr};
        QVERIFY(net.call(QStringLiteral("Echo"), args).ok); // on the same or a fresh connection
    }

    // A handler that sends `parts` packets ahead of its reply, `pauseMs` apart, then fails or returns the
    // last one.
    static csa::Handler partsHandler(int parts, int pauseMs = 0, bool failAfterParts = false) {
        // Captures by value because the handler runs long after this function has returned.
        return [=](csa::CallContext& ctx, QCborArray&) {
            // sendPart is unset when the caller gave no callback for parts; the handler then has
            // to answer in one piece.
            if (!ctx.sendPart)
                return QCborValue(QByteArray("whole"));
            for (int i = 0; i < parts; ++i) {
                // The pause comes before each part, the first included, so four parts at 500 ms
                // take at least two seconds.
                QThread::msleep(ulong(pauseMs));
                ctx.sendPart(QByteArray(100000, char('a' + i)));
            }
            if (failAfterParts)
                throw csa::Error(QStringLiteral("Falha no meio da lista."), QStringLiteral("db_error"));
            return QCborValue(QByteArray("last"));
        };
    }

    void longResultArrivesInParts() {
        LoopbackServer loop;
        loop.add(QStringLiteral("List"), partsHandler(3));
        loop.startSignedOn();
        TNetConnection net;
        QCborArray none;
        QByteArrayList parts;
        // The callback receives the three parts in the order sent, while the handler's return
        // value arrives as the result of the reply and is not passed to the callback.
        const CallReply reply = net.call(QStringLiteral("List"), none,
                                         [&parts](QByteArray part) { parts.append(std::move(part)); });
        QVERIFY(reply.ok);
        QCOMPARE(reply.result.toByteArray(), QByteArray("last"));
        QCOMPARE(parts,
                 (QByteArrayList{QByteArray(100000, 'a'), QByteArray(100000, 'b'), QByteArray(100000, 'c')}));

        // The same method without a callback takes the handler's other branch.
        QCOMPARE(net.call(QStringLiteral("List"), none).result.toByteArray(), QByteArray("whole"));
    }

    void timeOutCountsFromTheLastPart() {
        LoopbackServer loop;
        loop.add(QStringLiteral("List"), partsHandler(4, 500));
        loop.startSignedOn();
        TNetConnection net;
        // Four pauses of 500 ms add up to 2000 ms, more than the 1500 allowed, but no single wait
        // between parts comes near the limit.
        net.setTimeoutMs(1500); // the whole call takes longer, no gap does
        QCborArray none;
        int parts = 0;
        QVERIFY(net.call(QStringLiteral("List"), none, [&parts](QByteArray) { ++parts; }).ok);
        QCOMPARE(parts, 4);
    }

    void failureAfterPartsReachesTheCaller() {
        LoopbackServer loop;
        loop.add(QStringLiteral("List"), partsHandler(2, 0, true));
        loop.add(QStringLiteral("Echo"), echo);
        loop.startSignedOn();
        TNetConnection net;
        QCborArray none;
        int parts = 0;
        const CallReply reply = net.call(QStringLiteral("List"), none, [&parts](QByteArray) { ++parts; });
        QVERIFY(!reply.ok);
        QCOMPARE(reply.errorMessage, QStringLiteral("Falha no meio da lista."));
        // Parts sent before the failure have already been handed over; a caller must look at the
        // reply's ok before it takes the list as complete.
        QCOMPARE(parts, 2);
        QCborArray args{1, QString(), nullptr};
        // The failed reply was read to its end, so the next call gets its own answer.
        QVERIFY(net.call(QStringLiteral("Echo"), args).ok);
    }

    void partRefusedByTheCallerClosesTheConnection() {
        LoopbackServer loop;
        loop.add(QStringLiteral("List"), partsHandler(3));
        loop.add(QStringLiteral("Echo"), echo);
        loop.startSignedOn();
        TNetConnection net;
        QCborArray none;
        const QString message = errorMessageOf([&] {
            net.call(QStringLiteral("List"), none,
                     [](QByteArray) { throw csa::Error(QStringLiteral("Pacote recusado.")); });
        });
        QCOMPARE(message, QStringLiteral("Pacote recusado."));
        QVERIFY(!net.isConnected()); // the rest of that reply is not read as the next call's
        QCborArray args{1, QString(), nullptr};
        QVERIFY(net.call(QStringLiteral("Echo"), args).ok);
    }

    // A caller that gives a list up half-way (a cancel) hangs up; the server stops the list at its next
    // part and logs why, not as a failure of its own.
    void listGivenUpByTheCallerLoggedAsClientGone() {
        LoopbackServer loop;
        // 500 parts at 10 ms apart take at least five seconds, so the list is still running when
        // the caller gives up at the first part.
        loop.add(QStringLiteral("List"), partsHandler(500, 10));
        // The logger is called from the server's side while the test polls the list, so the two
        // share it under this lock.
        QMutex mutex;
        QStringList outcomes;
        loop.server.setCallLogger([&](const csa::CallLogEntry& entry) {
            const QMutexLocker lock(&mutex);
            // The sign-on can be logged as well; filtering by method keeps its entry out of the
            // comparison.
            if (entry.method == QLatin1String("List"))
                outcomes.append(entry.errorCode);
        });
        loop.startSignedOn();
        TNetConnection net;
        QCborArray none;
        // errorMessageOf serves here only to catch the exception that the callback throws; its
        // text is not checked.
        errorMessageOf([&] {
            net.call(QStringLiteral("List"), none,
                     [](QByteArray) { throw csa::Error(QStringLiteral("Cancelado.")); });
        });
        // Returns a copy taken under the lock, because the check below reads it repeatedly while
        // the logger may still be adding to it.
        const auto logged = [&] {
            const QMutexLocker lock(&mutex);
            return outcomes;
        };
        // The list must hold exactly one entry, so the call is logged once. The longer wait leaves
        // time for the server to reach its next part and find the client gone.
        QTRY_COMPARE_WITH_TIMEOUT(logged(), QStringList{QString::fromLatin1(csa::kClientGone)}, 10000);
    }

    void callTimeOutClosesTheConnection() {
        LoopbackServer loop;
        QSemaphore release;
        loop.add(QStringLiteral("Wait"), [&release](csa::CallContext&, QCborArray&) {
            // The wait is bounded so that a worker is not stuck for good if the test ends before
            // it releases the semaphore.
            release.tryAcquire(1, 10000);
            return QCborValue(nullptr);
        });
        loop.add(QStringLiteral("Echo"), echo);
        loop.startSignedOn();
        TNetConnection net;
        net.setTimeoutMs(200);
        QCborArray args;
        const QString message = errorMessageOf([&] { net.call(QStringLiteral("Wait"), args); });
        // 200 ms is shown in seconds with a decimal comma, hence "0,2 s".
        QVERIFY2(message.contains(QStringLiteral("não respondeu em 0,2 s.")), qPrintable(message));
        // A late answer on this connection could be taken for the next call's, so a time-out
        // closes it.
        QVERIFY(!net.isConnected());
        // Lets the waiting handler finish, which frees its worker before the ten seconds are up.
        release.release();

        QCborArray echoArgs{1, QString(), nullptr};
        QVERIFY(net.call(QStringLiteral("Echo"), echoArgs).ok);
    }

    void silentStrangerDroppedAfterTheSignOnTimeout() {
        csa::ServerOptions options = LoopbackServer::quickOptions();
        options.signOnTimeoutMs = 100;
        LoopbackServer loop(options);
        loop.start();
        // Connects and sends nothing. The helper waits up to five seconds, far beyond the 100 ms
        // after which the server should drop it.
        QVERIFY(serverHangsUpAfter(loop.server.serverPort(), QByteArray()));
    }

    void connectionsBeyondTheLimitRefused() {
        csa::ServerOptions options = LoopbackServer::quickOptions();
        options.maxConnections = 2;
        LoopbackServer loop(options);
        loop.startSignedOn();
        QTRY_COMPARE(loop.server.connectionCount(), 0); // the sign-on's own connection has gone
        TNetConnection first;
        TNetConnection second;
        first.open();
        second.open();
        QCOMPARE(loop.server.connectionCount(), 2);
        TNetConnection third;
        // Both ends show the refusal: the server logs a warning that mentions the limit, and the
        // client's open() throws.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("limit")));
        QCOMPARE(errorCodeOf([&] { third.open(); }), QString::fromLatin1(csa::kConnectionFailed));
        first.close();
        // The server notices the close a little later. Opening the third connection before the
        // count drops could see it refused again.
        QTRY_COMPARE(loop.server.connectionCount(), 1);
        third.open();
        QVERIFY(third.isConnected());
    }

    void stopEndsConnectionsAndRunningCalls() {
        LoopbackServer loop;
        loop.server.setConnectionStateFactory([] { return std::make_unique<Tally>(); });
        // Released by the handler as it starts, so the test can wait until a call is truly running
        // before it stops the server.
        QSemaphore entered;
        loop.add(QStringLiteral("Slow"), [&entered](csa::CallContext&, QCborArray&) {
            entered.release();
            QThread::msleep(200);
            return QCborValue(nullptr);
        });
        loop.startSignedOn();
        // Four connections are kept open without a call, so stop() has to end idle connections as
        // well as the busy one.
        std::vector<std::unique_ptr<TNetConnection>> idle;
        for (int i = 0; i < 4; ++i) {
            idle.push_back(std::make_unique<TNetConnection>());
            idle.back()->open();
        }
        std::atomic<bool> slowCallEnded{false};
        // The call blocks its thread, so it needs one of its own. Whether it ends with a reply or
        // an exception is left open; what matters is that it ends.
        std::thread caller([&slowCallEnded] {
            TNetConnection net;
            QCborArray args;
            try {
                net.call(QStringLiteral("Slow"), args);
            } catch (const csa::Error&) {
            }
            slowCallEnded = true;
        });
        QVERIFY(entered.tryAcquire(1, 5000));
        loop.server.stop();
        // Checked without polling: by the time stop() returns, the running handler has finished,
        // the workers' states are destroyed and the connections are gone.
        QCOMPARE(Tally::alive.load(), 0);
        QCOMPARE(loop.server.connectionCount(), 0);
        // Joining also proves that the caller was not left waiting for a reply after the stop.
        caller.join();
        QVERIFY(slowCallEnded);

        QCborArray args;
        // A client that was idle during the stop learns of it on its next call, and a new
        // connection fails with the same code because the server no longer accepts any.
        QCOMPARE(errorCodeOf([&] { idle.front()->call(QStringLiteral("Slow"), args); }),
                 QString::fromLatin1(csa::kConnectionFailed));
        TNetConnection fresh;
        QCOMPARE(errorCodeOf([&] { fresh.open(); }), QString::fromLatin1(csa::kConnectionFailed));
    }
};

QTEST_GUILESS_MAIN(TstRemoteServer)
#include "tst_remote_server.moc"

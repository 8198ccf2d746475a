#include "csa/net/tnetconnection.h"
#include "loopback_server.h"
#include "raw_client.h"

#include <QDir>
#include <QSemaphore>
#include <QTest>

using csa::CallReply;
using csa::TNetConnection;

namespace {

QCborValue echo(csa::CallContext& ctx, QCborArray& args) {
    args[0] = ctx.operatorCode;
    return QCborValue(nullptr);
}

int threadsOfThisProcess() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

using Strangers = std::vector<std::unique_ptr<RawClient>>;

Strangers strangersFrom(const QHostAddress& address, quint16 port, int count) {
    Strangers strangers;
    for (int i = 0; i < count; ++i)
        strangers.push_back(std::make_unique<RawClient>(port, address));
    return strangers;
}

int stillOpen(Strangers& strangers) {
    return int(
        std::count_if(strangers.begin(), strangers.end(),
                      [](const std::unique_ptr<RawClient>& stranger) { return !stranger->isClosed(); }));
}

bool served(TNetConnection& net) {
    QCborArray args{QString()};
    try {
        return net.call(QStringLiteral("Echo"), args).ok && args.at(0).toString() == QLatin1String("ANA");
    } catch (const csa::Error&) {
        return false;
    }
}

// A loopback server whose one method answers the caller's operator code.
struct EchoServer : LoopbackServer {
    explicit EchoServer(const csa::ServerOptions& options = quickOptions())
        : LoopbackServer(options) {
        add(QStringLiteral("Echo"), echo);
    }
};

const QHostAddress kOtherHost(QStringLiteral("127.0.0.2"));
const QHostAddress kThirdHost(QStringLiteral("127.0.0.3"));

} // namespace

class TstServerLimits : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One host may keep only so many connections that have not signed on; the others are hung up at once
    // and every other host is served as before.
    void strangersOfOneAddressAreLimited() {
        csa::ServerOptions options = LoopbackServer::quickOptions();
        options.maxStrangersPerAddress = 3;
        EchoServer loop(options);
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("limit of 3 .* from 127.0.0.2")));
        loop.start();
        Strangers strangers = strangersFrom(kOtherHost, loop.server.serverPort(), 10);
        QTRY_COMPARE(stillOpen(strangers), 3);

        csa::signOn(QStringLiteral("ANA"), QStringLiteral("s3nha"));
        TNetConnection net;
        QVERIFY(served(net));
        Strangers third = strangersFrom(kThirdHost, loop.server.serverPort(), 2);
        QTRY_COMPARE(stillOpen(third), 2);

        strangers.clear(); // their places come free for that host again
        QTRY_VERIFY(loop.server.connectionCount() <= 3);
        Strangers again = strangersFrom(kOtherHost, loop.server.serverPort(), 3);
        QTRY_COMPARE(stillOpen(again), 3);
    }

    // Strangers from many hosts together take at most their share of the capacity: the rest stays for
    // the connections that signed on.
    void strangersNeverTakeTheSignedOnShare() {
        csa::ServerOptions options = LoopbackServer::quickOptions();
        options.maxConnections = 8;
        options.signedOnSharePercent = 50;
        EchoServer loop(options);
        loop.startSignedOn();
        QCOMPARE(loop.server.capacity().connections, 8);
        QCOMPARE(loop.server.capacity().strangers, 4);
        std::vector<std::unique_ptr<TNetConnection>> users;
        for (int i = 0; i < 3; ++i) {
            users.push_back(std::make_unique<TNetConnection>());
            QVERIFY(served(*users.back()));
        }
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("limit of 4 connections not signed on")));
        Strangers strangers = strangersFrom(kOtherHost, loop.server.serverPort(), 3);
        Strangers more = strangersFrom(kThirdHost, loop.server.serverPort(), 4);
        QTRY_COMPARE(stillOpen(strangers) + stillOpen(more), 4);
        for (const auto& user : users)
            QVERIFY(served(*user));
    }

    // Hundreds of idle connections cost the server no thread of their own.
    void idleConnectionsTakeNoThreads() {
        csa::ServerOptions options = LoopbackServer::quickOptions();
        options.maxStrangersPerAddress = 1000;
        EchoServer loop(options);
        loop.startSignedOn();
        TNetConnection net;
        QVERIFY(served(net));
        const int threads = threadsOfThisProcess();
        Strangers strangers = strangersFrom(kOtherHost, loop.server.serverPort(), 500);
        QTRY_VERIFY(loop.server.connectionCount() >= 501);
        QVERIFY(served(net));
        QCOMPARE(threadsOfThisProcess(), threads);
    }

    // Once the first bytes of a frame are in, the rest must follow within the frame time-out, before and
    // after the sign-on, however slowly it trickles in; a frame that comes in time is served.
    void stalledFrameDroppedAfterTheReadTimeOut_data() {
        QTest::addColumn<bool>("signedOn");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<int>("trickle"); // bytes sent one at a time after the start, 20 ms apart
        QTest::newRow("stranger: header and one byte") << false << (RawClient::header(100) + "\xa1") << 0;
        QTest::newRow("stranger: half a header") << false << QByteArray("\0\0", 2) << 0;
        QTest::newRow("signed on: 1 GiB announced, 1 KiB sent")
            << true << (RawClient::header(0x40000000) + QByteArray(1024, 'x')) << 0;
        QTest::newRow("signed on: a byte at a time") << true << RawClient::header(1000) << 40;
    }
    void stalledFrameDroppedAfterTheReadTimeOut() {
        QFETCH(bool, signedOn);
        QFETCH(QByteArray, start);
        QFETCH(int, trickle);
        csa::ServerOptions options = LoopbackServer::quickOptions();
        options.frameTimeoutMs = 300;
        LoopbackServer loop(options);
        loop.start();
        RawClient client(loop.server.serverPort());
        if (signedOn)
            QVERIFY(client.signOn().ok);
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("frame not complete in time")));
        client.write(start);
        for (int i = 0; i < trickle && !client.isClosed(); ++i) {
            QTest::qWait(20);
            client.write(QByteArray(1, 'x'));
        }
        QVERIFY(client.hungUp());
        QTRY_COMPARE(loop.server.connectionCount(), 0);
    }

    void frameThatArrivesInTimeIsServed() {
        csa::ServerOptions options = LoopbackServer::quickOptions();
        options.frameTimeoutMs = 5000;
        EchoServer loop(options);
        loop.start();
        RawClient client(loop.server.serverPort());
        QVERIFY(client.signOn().ok);
        const QByteArray frame = csa::requestFrame({2, kTestModule, QStringLiteral("Echo"), {QString()}});
        client.write(frame.left(5));
        QTest::qWait(50);
        client.write(frame.mid(5));
        const CallReply reply = client.read();
        QVERIFY(reply.ok);
        QCOMPARE(reply.id, 2);
    }

    // Requests sent back to back are answered one after the other, in order.
    void requestsSentTogetherAreAnsweredInOrder() {
        EchoServer loop;
        loop.start();
        RawClient client(loop.server.serverPort());
        QByteArray burst = csa::requestFrame({1,
                                              kTestModule,
                                              QString::fromLatin1(csa::kSignOnMethod),
                                              {QStringLiteral("ANA"), QStringLiteral("s3nha")}});
        for (qint64 id = 2; id <= 6; ++id)
            burst += csa::requestFrame({id, kTestModule, QStringLiteral("Echo"), {QString()}});
        client.write(burst);
        for (qint64 id = 1; id <= 6; ++id) {
            const CallReply reply = client.read();
            QVERIFY(reply.ok);
            QCOMPARE(reply.id, id);
        }
    }

    // A signed-on connection left idle is closed by the server; the client's next call opens a new one
    // and presents its token again, unnoticed by its caller.
    void idleConnectionClosedAndReopenedTransparently() {
        csa::ServerOptions options = LoopbackServer::quickOptions();
        options.idleTimeoutMs = 200;
        EchoServer loop(options);
        loop.startSignedOn();
        TNetConnection net;
        QVERIFY(served(net));
        QCOMPARE(loop.authenticator->resumeCount(), 1);
        QTRY_VERIFY(!net.isConnected());
        QVERIFY(served(net));
        QCOMPARE(loop.authenticator->resumeCount(), 2);
    }

    // The reply to a refused sign-on is held without holding a worker: with one worker, another client
    // signs on and is served while that reply waits.
    void heldSignOnRefusalKeepsNoWorker() {
        csa::ServerOptions options = LoopbackServer::quickOptions();
        options.workers = 1;
        options.dispatch.signOnFailureDelayMs = 60000;
        EchoServer loop(options);
        loop.start();
        RawClient guesser(loop.server.serverPort());
        guesser.write(csa::requestFrame({1,
                                         kTestModule,
                                         QString::fromLatin1(csa::kSignOnMethod),
                                         {QStringLiteral("ANA"), QStringLiteral("errada")}}));
        RawClient user(loop.server.serverPort());
        QVERIFY(user.signOn().ok);
        QVERIFY(user.call({2, kTestModule, QStringLiteral("Echo"), {QString()}}).ok);
        QCOMPARE(guesser.read(0).id, 0); // still held
    }
};

QTEST_GUILESS_MAIN(TstServerLimits)
#include "tst_server_limits.moc"

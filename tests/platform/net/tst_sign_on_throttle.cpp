#include "csa/net/sign_on_throttle.h"
#include "loopback_server.h"
#include "raw_client.h"

#include <QTest>

using csa::SignOnThrottle;

namespace {

const QHostAddress kHere(QStringLiteral("10.0.0.1"));
const QHostAddress kThere(QStringLiteral("10.0.0.2"));

// A throttle on a clock the test moves.
struct Throttle {
    qint64 nowMs = 1000000;
    SignOnThrottle throttle;

    explicit Throttle(const csa::SignOnThrottleSettings& settings)
        : throttle(settings, [this] { return nowMs; }) {}

    bool admits(const QString& code, const QHostAddress& from = kHere) {
        return throttle.begin(code, from).admitted();
    }
    void fail(const QString& code, const QHostAddress& from = kHere) {
        SignOnThrottle::Attempt attempt = throttle.begin(code, from);
        QVERIFY(attempt.admitted());
        attempt.failed();
    }
    void succeed(const QString& code, const QHostAddress& from = kHere) {
        SignOnThrottle::Attempt attempt = throttle.begin(code, from);
        QVERIFY(attempt.admitted());
        attempt.succeeded();
    }
};

csa::SignOnThrottleSettings settings(int perOperator, int perAddress) {
    csa::SignOnThrottleSettings result;
    result.freeFailuresPerOperator = perOperator;
    result.freeFailuresPerAddress = perAddress;
    result.firstLockoutMs = 1000;
    result.maxLockoutMs = 5000;
    result.forgetAfterMs = 60000;
    return result;
}

const QString kWrong = QStringLiteral("errada");

csa::CallReply signOnFrom(const LoopbackServer& loop, const QHostAddress& from, const QString& operatorCode,
                          const QString& password) {
    RawClient client(loop.server.serverPort(), from);
    return client.signOn(1, operatorCode, password);
}

} // namespace

class TstSignOnThrottle : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // After the free failures, each failure locks the code for twice as long as the one before, up to
    // the longest lockout; the lock ends on time.
    void lockoutsGrowWithEachFailure_data() {
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("lockoutMs"); // after the last of them; 0: not locked
        QTest::newRow("free failures") << 2 << 0;
        QTest::newRow("first beyond them") << 3 << 1000;
        QTest::newRow("second") << 4 << 2000;
        QTest::newRow("third") << 5 << 4000;
        QTest::newRow("capped") << 6 << 5000;
        QTest::newRow("stays capped") << 9 << 5000;
    }
    void lockoutsGrowWithEachFailure() {
        QFETCH(int, failures);
        QFETCH(int, lockoutMs);
        Throttle t(settings(2, 100));
        for (int locked = 3; locked <= failures; ++locked)
            QTest::ignoreMessage(
                QtWarningMsg,
                QRegularExpression(QStringLiteral("operator ANA locked .* after %1 ").arg(locked)));
        for (int i = 0; i < failures; ++i) {
            t.fail(QStringLiteral("ANA"));
            t.nowMs += 5000; // each lockout over before the next try
        }
        t.nowMs -= 5000;
        if (lockoutMs > 0) {
            t.nowMs += lockoutMs - 1;
            QVERIFY(!t.admits(QStringLiteral("ANA")));
            QVERIFY(!t.admits(QStringLiteral("ana"))); // the code in any case
            QVERIFY(t.admits(QStringLiteral("BIA")));
            t.nowMs += 1;
        }
        QVERIFY(t.admits(QStringLiteral("ANA")));
    }

    // An address is locked for every operator once its own free failures are used up, on whatever codes.
    void addressLockedAfterFailuresOnAnyCodes() {
        Throttle t(settings(100, 3));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("address 10.0.0.1 locked for 1 s")));
        for (const char* code : {"A1", "A2", "A3", "A4"})
            t.fail(QString::fromLatin1(code));
        QVERIFY(!t.admits(QStringLiteral("BIA")));
        QVERIFY(t.admits(QStringLiteral("BIA"), kThere));
    }

    // A sign-on that succeeds clears its operator's failures, and the failures on that code at its
    // address; failures on other codes there stay.
    void successClearsTheOperatorsOwnFailures() {
        Throttle t(settings(2, 3));
        for (const char* code : {"BIA", "CAU", "DAN"}) {
            t.fail(QString::fromLatin1(code));
            t.fail(QString::fromLatin1(code));
            t.succeed(QString::fromLatin1(code));
        }
        t.fail(QStringLiteral("X1"));
        t.fail(QStringLiteral("X2"));
        t.fail(QStringLiteral("ANA"));
        t.succeed(QStringLiteral("ANA")); // clears its own failure, not X1's and X2's
        t.fail(QStringLiteral("X3"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("address 10.0.0.1 locked")));
        t.fail(QStringLiteral("X4"));
        QVERIFY(!t.admits(QStringLiteral("BIA")));
    }

    // Many sign-ons of one code at once, as a room of auditors sharing it, are all checked.
    void simultaneousSignOnsAllChecked() {
        Throttle t(settings(3, 10));
        std::vector<SignOnThrottle::Attempt> attempts;
        for (int i = 0; i < 50; ++i) {
            attempts.push_back(t.throttle.begin(QStringLiteral("MSOUZA"), kHere));
            QVERIFY(attempts.back().admitted());
        }
        for (SignOnThrottle::Attempt& attempt : attempts)
            attempt.succeeded();
    }

    void failuresForgottenAfterAWhile() {
        Throttle t(settings(2, 100));
        t.fail(QStringLiteral("ANA"));
        t.fail(QStringLiteral("ANA"));
        t.nowMs += 60001;
        t.fail(QStringLiteral("ANA"));
        t.fail(QStringLiteral("ANA"));
        QVERIFY(t.admits(QStringLiteral("ANA")));
    }

    // Past its free failures a code has one sign-on checked at a time, so guesses sent together cannot
    // outrun the count.
    void oneCheckAtATimePastTheFreeFailures() {
        Throttle t(settings(2, 100));
        t.fail(QStringLiteral("ANA"));
        t.fail(QStringLiteral("ANA"));
        SignOnThrottle::Attempt checking = t.throttle.begin(QStringLiteral("ANA"), kThere);
        QVERIFY(checking.admitted());
        QVERIFY(!t.admits(QStringLiteral("ANA")));
        checking.succeeded();
        QVERIFY(t.admits(QStringLiteral("ANA")));
    }

    void keys_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("key");
        QTest::newRow("code") << QStringLiteral("ana01") << QStringLiteral("ANA01");
        QTest::newRow("accented letters") << QStringLiteral("joão") << QStringLiteral("JOÃO");
        QTest::newRow("twelve characters")
            << QStringLiteral("ABCDEFGHIJKL") << QStringLiteral("ABCDEFGHIJKL");
        QTest::newRow("thirteen") << QStringLiteral("ABCDEFGHIJKLM") << QStringLiteral("(inválido)");
        QTest::newRow("newline") << QStringLiteral("ANA\nX") << QStringLiteral("(inválido)");
        QTest::newRow("space") << QStringLiteral("ANA X") << QStringLiteral("(inválido)");
        QTest::newRow("empty") << QString() << QStringLiteral("(inválido)");
    }
    void keys() {
        QFETCH(QString, code);
        QFETCH(QString, key);
        QCOMPARE(SignOnThrottle::operatorKey(code), key);
    }

    // Addresses of one IPv6 network count as one, so a host cannot step around its count.
    void ipv6AddressesCountByNetwork() {
        QCOMPARE(SignOnThrottle::addressKey(QHostAddress(QStringLiteral("2001:db8:1:2:aaaa::1"))),
                 SignOnThrottle::addressKey(QHostAddress(QStringLiteral("2001:db8:1:2:bbbb::9"))));
        QVERIFY(SignOnThrottle::addressKey(QHostAddress(QStringLiteral("2001:db8:1:2::1"))) !=
                SignOnThrottle::addressKey(QHostAddress(QStringLiteral("2001:db8:1:3::1"))));
        QCOMPARE(SignOnThrottle::addressKey(kHere), QStringLiteral("10.0.0.1"));
    }

    // On a server: a locked-out operator gets the very refusal of a wrong password, even with the right
    // one, without the password being checked; other operators sign on as usual.
    void lockedOutOperatorToldTheSameAndNotChecked() {
        csa::ServerOptions options = LoopbackServer::quickOptions();
        options.signOnThrottle.freeFailuresPerOperator = 3;
        options.signOnThrottle.firstLockoutMs = 60000;
        LoopbackServer loop(options);
        loop.authenticator->addOperator(QStringLiteral("BIA"), QStringLiteral("b1a"));
        loop.start();
        const QHostAddress host(QStringLiteral("127.0.0.2"));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("operator ANA locked for 60 s")));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(signOnFrom(loop, host, QStringLiteral("ANA"), kWrong).errorCode,
                     QString::fromLatin1(csa::kSignOnFailed));
        const int checked = loop.authenticator->signOnCount();
        for (const QHostAddress& from : {host, QHostAddress(QStringLiteral("127.0.0.3"))}) {
            const csa::CallReply locked =
                signOnFrom(loop, from, QStringLiteral("ANA"), QStringLiteral("s3nha"));
            QCOMPARE(locked.errorCode, QString::fromLatin1(csa::kSignOnFailed));
            QCOMPARE(locked.errorMessage, QStringLiteral("Operador ou senha inválidos."));
        }
        QCOMPARE(loop.authenticator->signOnCount(), checked);
        QVERIFY(signOnFrom(loop, host, QStringLiteral("BIA"), QStringLiteral("b1a")).ok);
    }

    void lockedOutAddressRefusesEveryOperatorThere() {
        csa::ServerOptions options = LoopbackServer::quickOptions();
        options.signOnThrottle.freeFailuresPerAddress = 3;
        options.signOnThrottle.firstLockoutMs = 60000;
        LoopbackServer loop(options);
        loop.authenticator->addOperator(QStringLiteral("BIA"), QStringLiteral("b1a"));
        loop.start();
        const QHostAddress guesser(QStringLiteral("127.0.0.2"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("address 127.0.0.2 locked")));
        for (const char* code : {"X1", "X2", "X3", "X4"})
            QVERIFY(!signOnFrom(loop, guesser, QString::fromLatin1(code), kWrong).ok);
        QCOMPARE(signOnFrom(loop, guesser, QStringLiteral("BIA"), QStringLiteral("b1a")).errorMessage,
                 QStringLiteral("Operador ou senha inválidos."));
        QVERIFY(signOnFrom(loop, QHostAddress(QStringLiteral("127.0.0.3")), QStringLiteral("BIA"),
                           QStringLiteral("b1a"))
                    .ok);
    }
};

QTEST_GUILESS_MAIN(TstSignOnThrottle)
#include "tst_sign_on_throttle.moc"

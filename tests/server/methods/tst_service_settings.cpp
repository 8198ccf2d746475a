/*
 * Tests how readServiceSettings turns the "server" group of an INI file and a set of environment
 * variables into a ServiceSettings. Each test writes its keys to a file in its own temporary
 * directory through read and checks the returned structure or the exception. The tests cover the
 * defaults, the precedence of environment over file, the conversion of units, and the limits at
 * which a value is refused. connectionLimits and signOnThrottle flatten groups of numbers into
 * lists, so one comparison covers a whole group.
 */
#include "csa/data/errors.h"
#include "csa/service/service_settings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using csa::service::ServiceSettings;

namespace {

// The environment is an argument, so a test can set variables without touching those of its own
// process. The keys in the map come without their group; "server/" is put in front here.
ServiceSettings read(const QTemporaryDir& dir, const QVariantMap& server, const QProcessEnvironment& env) {
    QSettings ini(dir.filePath(QStringLiteral("csa-server.ini")), QSettings::IniFormat);
    ini.clear();
    for (auto it = server.cbegin(); it != server.cend(); ++it)
        ini.setValue(QStringLiteral("server/") + it.key(), it.value());
    // Writes the keys out to the file before the settings are read.
    ini.sync();
    return csa::service::readServiceSettings(ini, env);
}

// How the server holds its connections: capacity, strangers per address, the signed-on share, the
// sign-on, frame and idle time-outs, I/O threads and workers.
QList<int> signOnThrottle(const csa::ServerOptions& server) {
    const csa::SignOnThrottleSettings& t = server.signOnThrottle;
    // The order is part of the expected lists below: free failures per operator and per address,
    // then first lockout, longest lockout and forgetting time, these three in milliseconds.
    return {t.freeFailuresPerOperator, t.freeFailuresPerAddress, t.firstLockoutMs, t.maxLockoutMs,
            t.forgetAfterMs};
}

// The three time-outs come out in milliseconds although the file gives them in seconds or minutes.
// A new limit must be added at the same position in the expected lists of defaults and
// fileThenEnvironment.
QList<int> connectionLimits(const csa::ServerOptions& server) {
    return {server.maxConnections,
            server.maxStrangersPerAddress,
            server.signedOnSharePercent,
            server.signOnTimeoutMs,
            server.frameTimeoutMs,
            server.idleTimeoutMs,
            server.ioThreads,
            server.workers};
}

} // namespace

class TestServiceSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // An empty file and an empty environment, so every value checked is a built-in default.
    void defaults() {
        const QTemporaryDir dir;
        const ServiceSettings settings = read(dir, {}, QProcessEnvironment());
        QCOMPARE(settings.address, QHostAddress(QHostAddress::LocalHost));
        QCOMPARE(settings.port, quint16(7450));
        QCOMPARE(settings.sessionLifetimeSeconds, qint64(12 * 3600));
        QCOMPARE(settings.server.maxFrameBytes, qsizetype(1024) * 1024 * 1024);
        QCOMPARE(settings.server.dispatch.sessionCheckSeconds, 30);
        // The default number of workers depends on the machine: twice its threads, held between 4
        // and 32. With 8 threads that is 16, with 1 thread 4 and with 24 threads 32.
        QCOMPARE(connectionLimits(settings.server),
                 (QList<int>{10000, 64, 50, 30000, 30000, 30 * 60 * 1000, 2,
                             qBound(4, 2 * QThread::idealThreadCount(), 32)}));
        QCOMPARE(signOnThrottle(settings.server), (QList<int>{3, 10, 2000, 300000, 15 * 60000}));
        QVERIFY(settings.server.tlsCertificateFile.isEmpty());
    }

    void fileThenEnvironment() {
        const QTemporaryDir dir;
        QProcessEnvironment env;
        // The port is set in both places, 8000 in the file and 9001 here, and the environment must
        // win. The frame size is set only here, so a variable also works without a key in the
        // file.
        env.insert(QStringLiteral("CSA_SERVER_PORT"), QStringLiteral("9001"));
        env.insert(QStringLiteral("CSA_SERVER_MAX_FRAME_MB"), QStringLiteral("512"));
        const ServiceSettings settings =
            read(dir,
                 {{QStringLiteral("address"), QStringLiteral("0.0.0.0")},
                  {QStringLiteral("port"), 8000},
                  {QStringLiteral("session_hours"), 8},
                  {QStringLiteral("session_check_seconds"), 0},
                  {QStringLiteral("max_connections"), 50},
                  {QStringLiteral("max_unsigned_per_address"), 8},
                  {QStringLiteral("signed_on_share_percent"), 75},
                  {QStringLiteral("sign_on_timeout_seconds"), 10},
                  {QStringLiteral("frame_timeout_seconds"), 5},
                  {QStringLiteral("idle_timeout_minutes"), 120},
                  {QStringLiteral("io_threads"), 3},
                  {QStringLiteral("workers"), 12},
                  {QStringLiteral("sign_on_free_failures"), 5},
                  {QStringLiteral("sign_on_free_failures_per_address"), 50},
                  {QStringLiteral("sign_on_lockout_seconds"), 10},
                  {QStringLiteral("sign_on_max_lockout_seconds"), 3600},
                  {QStringLiteral("sign_on_forget_minutes"), 60},
                  {QStringLiteral("tls_certificate"), QStringLiteral("/etc/csa/cert.pem")},
                  {QStringLiteral("tls_private_key"), QStringLiteral("/etc/csa/key.pem")}},
                 env);
        QCOMPARE(settings.address, QHostAddress(QHostAddress::AnyIPv4));
        QCOMPARE(settings.port, quint16(9001));
        QCOMPARE(settings.sessionLifetimeSeconds, qint64(8 * 3600));
        // Zero is a valid value for this key, unlike most others; refusedValues shows that -1 is
        // not.
        QCOMPARE(settings.server.dispatch.sessionCheckSeconds, 0);
        // The units are converted on the way: 10 seconds become 10000 ms, 5 seconds 5000 ms and
        // 120 minutes 7200000 ms, while counts and the percentage stay as written.
        QCOMPARE(connectionLimits(settings.server),
                 (QList<int>{50, 8, 75, 10000, 5000, 120 * 60 * 1000, 3, 12}));
        QCOMPARE(signOnThrottle(settings.server), (QList<int>{5, 50, 10000, 3600000, 60 * 60000}));
        QCOMPARE(settings.server.maxFrameBytes, qsizetype(512) * 1024 * 1024);
        // The two paths are expected back as written. The test does not create the files.
        QCOMPARE(settings.server.tlsCertificateFile, QStringLiteral("/etc/csa/cert.pem"));
        QCOMPARE(settings.server.tlsPrivateKeyFile, QStringLiteral("/etc/csa/key.pem"));
    }

    // Several rows sit just past a limit: 10081 minutes is a week (7 * 24 * 60 = 10080) plus one,
    // and 86401 seconds is a day plus one. A frame of 4096 MB is 4294967296 bytes, one more than
    // four bytes can express.
    void refusedValues_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("address") << QStringLiteral("address") << QStringLiteral("servidor");
        QTest::newRow("port zero") << QStringLiteral("port") << QStringLiteral("0");
        QTest::newRow("port too big") << QStringLiteral("port") << QStringLiteral("70000");
        QTest::newRow("port text") << QStringLiteral("port") << QStringLiteral("sete");
        QTest::newRow("session hours") << QStringLiteral("session_hours") << QStringLiteral("-1");
        QTest::newRow("frame size") << QStringLiteral("max_frame_mb") << QStringLiteral("0");
        QTest::newRow("frame size beyond the header")
            << QStringLiteral("max_frame_mb") << QStringLiteral("4096");
        QTest::newRow("session check negative")
            << QStringLiteral("session_check_seconds") << QStringLiteral("-1");
        QTest::newRow("session check text")
            << QStringLiteral("session_check_seconds") << QStringLiteral("meio");
        QTest::newRow("no connections") << QStringLiteral("max_connections") << QStringLiteral("0");
        QTest::newRow("no stranger per address")
            << QStringLiteral("max_unsigned_per_address") << QStringLiteral("0");
        QTest::newRow("whole capacity kept for the signed on")
            << QStringLiteral("signed_on_share_percent") << QStringLiteral("100");
        QTest::newRow("no sign-on time") << QStringLiteral("sign_on_timeout_seconds") << QStringLiteral("0");
        QTest::newRow("frame time-out text")
            << QStringLiteral("frame_timeout_seconds") << QStringLiteral("x");
        QTest::newRow("idle time-out beyond a week")
            << QStringLiteral("idle_timeout_minutes") << QStringLiteral("10081");
        QTest::newRow("no I/O thread") << QStringLiteral("io_threads") << QStringLiteral("0");
        QTest::newRow("no worker") << QStringLiteral("workers") << QStringLiteral("0");
        QTest::newRow("no free failure") << QStringLiteral("sign_on_free_failures") << QStringLiteral("0");
        QTest::newRow("lockout beyond a day")
            << QStringLiteral("sign_on_max_lockout_seconds") << QStringLiteral("86401");
    }

    // The largest frame the 4-byte header can declare, in whole megabytes.
    void largestFrameSize() {
        const QTemporaryDir dir;
        // The multiplication has to start from qsizetype: 4095 * 1024 * 1024 is 4293918720, which
        // does not fit in a 32-bit int.
        QCOMPARE(
            read(dir, {{QStringLiteral("max_frame_mb"), 4095}}, QProcessEnvironment()).server.maxFrameBytes,
            qsizetype(4095) * 1024 * 1024);
    }
    void refusedValues() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QTemporaryDir dir;
        // Only the one key is set and the rest keep their defaults, which defaults shows to be
        // accepted, so the exception can only come from this value.
        QVERIFY_THROWS_EXCEPTION(csa::Error, read(dir, {{key, value}}, QProcessEnvironment()));
    }
};

// A main without GUI is enough here, as the tests only use files and settings.
QTEST_GUILESS_MAIN(TestServiceSettings)
#include "tst_service_settings.moc"

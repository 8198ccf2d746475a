// Several csa-server processes on one PostgreSQL database behind haproxy, on loopback: sessions that move
// between servers, and auditors that keep working when a server dies under them.

#include "auditor_crowd.h"
#include "balancer.h"
#include "csa/data/errors.h"
#include "csa/net/protocol.h"
#include "csa/serverdb/connection.h"
#include "csa/serverdb/sql_query.h"
#include "csa/serverdb/sql_values.h"
#include "csa/testsupport/pg_cluster.h"
#include "csa/testsupport/program_run.h"
#include "csa/testsupport/server_process.h"
#include "session_client.h"
#include "stored_audits.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <memory>

using namespace operationstest;
using csa::testsupport::ServerProcess;

namespace {

// The check of the spread between the servers and the check of the reconnects are both worked out
// from this number.
constexpr int kAuditors = 64;
constexpr int kCyclesEachPhase = 3; // every auditor's, before the kill and after it
const QString kOperator = QStringLiteral("MSOUZA");
const QString kLocalhost = QStringLiteral("127.0.0.1");

// Built at the first call, not at program start, so initTestCase() can skip the tests before a
// cluster is attempted.
csa::testsupport::PgCluster& cluster() {
    static csa::testsupport::PgCluster instance(60); // stopped when the test program ends
    return instance;
}

QString csaServer() {
    return csa::testsupport::builtProgram(QStringLiteral("csa-server"));
}

} // namespace

// Qt Test runs initTestCase() first and then the other slots in the order of their declaration.
// The members it fills, one database, one settings file and one password, are shared by the tests
// after it, so the audits that one test writes stay in place for the next.
class TestSeveralServers : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The same database that m_config names for the servers; the test reads the tables through it
    // directly, past the servers.
    csa::serverdb::DatabaseSettings m_database;
    QString m_config;
    QString m_password;
    QList<QDate> m_months; // first days of the months that hold a list worth auditing

    // Port 0 lets each server take a free port, which waitForPort() then tells. All servers read
    // the same settings and so share one database.
    std::unique_ptr<ServerProcess> startServer() const {
        return std::make_unique<ServerProcess>(
            csaServer(), QStringList{QStringLiteral("serve"), QStringLiteral("--config"), m_config,
                                     QStringLiteral("--port"), QStringLiteral("0")});
    }

private Q_SLOTS:
    void initTestCase() {
        // A skip in initTestCase() skips every test of the class, so a machine without PostgreSQL
        // or haproxy reports no failure.
        if (const QString reason = csa::testsupport::PgCluster::unavailableReason(); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        if (const QString reason = Balancer::unavailableReason(); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        QVERIFY(m_dir.isValid());
        cluster().createDatabase(QStringLiteral("csa_varios"));
        m_database.backend = csa::serverdb::Backend::Postgresql;
        m_database.host = cluster().host();
        m_database.port = cluster().port();
        m_database.user = cluster().user();
        m_database.databaseName = QStringLiteral("csa_varios");
        // Every server's settings as docs/operations.md gives them for servers behind a balancer.
        m_config = m_dir.filePath(QStringLiteral("csa-server.ini"));
        {
            // QSettings writes its file at the latest when it is destroyed, so the block has to
            // end before the seed run below reads the settings.
            QSettings ini(m_config, QSettings::IniFormat);
            ini.setValue(QStringLiteral("server/workers"), 8);
            // Every client here comes from the loopback address, so a limit per address counts all
            // 64 auditors together and has to leave room for them.
            ini.setValue(QStringLiteral("server/max_unsigned_per_address"), 10000);
            ini.setValue(QStringLiteral("server/sign_on_free_failures_per_address"), 1000);
            // aSessionMovesBetweenServers() expects a sign-off at one server to count at the other
            // on the very next call, with no wait in between.
            ini.setValue(QStringLiteral("server/session_check_seconds"), 0);
            ini.setValue(QStringLiteral("database/backend"), QStringLiteral("postgresql"));
            ini.setValue(QStringLiteral("database/host"), m_database.host);
            ini.setValue(QStringLiteral("database/port"), m_database.port);
            ini.setValue(QStringLiteral("database/user"), m_database.user);
            ini.setValue(QStringLiteral("database/name"), m_database.databaseName);
        }
        const QString passwords = m_dir.filePath(QStringLiteral("senhas.txt"));
        // The seed run fills the database named in the settings file and writes the operators'
        // passwords to `passwords`. Its day is given, not taken from the clock.
        const csa::testsupport::ProgramRun seeded = csa::testsupport::runProgram(
            csaServer(),
            {QStringLiteral("seed"), QStringLiteral("--size"), QStringLiteral("1500"),
             QStringLiteral("--today"), QStringLiteral("2026-12-18"), QStringLiteral("--iterations"),
             QStringLiteral("1000"), QStringLiteral("--passwords"), passwords, QStringLiteral("--config"),
             m_config},
            QProcessEnvironment::systemEnvironment(), {}, 240000);
        QVERIFY2(seeded.exitCode == 0, qPrintable(seeded.err));
        QFile file(passwords);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A line holds the operator's code, a tab and the password. The tab belongs to the prefix,
        // so a longer code that begins with the same letters does not match; for the 6 letters of
        // MSOUZA the password starts at index 7.
        for (const QByteArray& line : file.readAll().split('\n'))
            if (line.startsWith(QByteArray(kOperator.toUtf8() + '\t')))
                m_password = QString::fromUtf8(line.mid(kOperator.size() + 1));
        QVERIFY(!m_password.isEmpty());
        {
            const QSqlDatabase db = csa::serverdb::openDatabase(m_database, QStringLiteral("months"));
            QSqlQuery days = csa::serverdb::runQuery(db, QStringLiteral("SELECT DTSERVPREST FROM SERVPREST"));
            QHash<QDate, int> perMonth;
            while (days.next()) {
                const QDate day = csa::serverdb::timestampFromValue(days.value(0)).date();
                // Each day counts for the first of its month: 2026-12-18 adds to 2026-12-01.
                ++perMonth[QDate(day.year(), day.month(), 1)];
            }
            // A month with 50 rows is taken, one with 49 is not. The hash has no order, so
            // m_months is not sorted by date.
            for (auto it = perMonth.cbegin(); it != perMonth.cend(); ++it)
                if (it.value() >= 50)
                    m_months << it.key();
        }
        // Must follow the block, whose end destroys the query and the database handle of this
        // connection.
        csa::serverdb::closeDatabase(QStringLiteral("months"));
        QVERIFY(m_months.size() >= 3);
    }

    // Checks the text exactly as shipped. Balancer replaces the global section and the addresses,
    // so a mistake in those would not show in the other tests.
    void theShippedBalancerConfigurationIsValid() {
        QTemporaryDir dir;
        const QString config = dir.filePath(QStringLiteral("csa.cfg"));
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(shippedConfiguration().toUtf8());
        // Closing flushes the text to disk before haproxy opens the file.
        file.close();
        // With -c haproxy only checks the file and exits, so nothing listens and no server has to
        // run.
        const csa::testsupport::ProgramRun check = csa::testsupport::runProgram(
            QStringLiteral("/usr/sbin/haproxy"), {QStringLiteral("-c"), QStringLiteral("-f"), config});
        QVERIFY2(check.exitCode == 0, qPrintable(check.out + check.err));
    }

    // No server keeps a session to itself: signed on at one, a desktop goes on at the other with its
    // token, and signing off there ends the session at the first too.
    void aSessionMovesBetweenServers() {
        // Both processes are started before either is waited for, so they start up side by side.
        const auto first = startServer();
        const auto second = startServer();
        const quint16 firstPort = first->waitForPort();
        const quint16 secondPort = second->waitForPort();
        QVERIFY2(firstPort && secondPort, qPrintable(first->output() + second->output()));

        SessionClient atFirst(kLocalhost, firstPort);
        atFirst.signOn(kOperator, m_password);
        QVERIFY(atFirst.call(QStringLiteral("GetDataServ"), {}).ok);
        SessionClient atSecond(kLocalhost, secondPort);
        // No sign-on at the second server: the first call there opens a connection and presents
        // this token.
        atSecond.adopt(atFirst.token());
        const csa::CallReply resumed = atSecond.call(QStringLiteral("GetDataServ"), {});
        QVERIFY2(resumed.ok, qPrintable(resumed.errorMessage));
        QVERIFY(atSecond.call(QString::fromLatin1(csa::kSignOffMethod), {}).ok);

        // The refusal has to come as a reply on the connection that atFirst still holds. Had that
        // server hung up, call() would reconnect and a refused Resume would throw instead.
        const csa::CallReply ended = atFirst.call(QStringLiteral("GetDataServ"), {});
        QVERIFY(!ended.ok);
        QCOMPARE(ended.errorCode, QStringLiteral("invalid_session"));
        // The second server's own log proves that it answered the resumed call.
        QVERIFY(
            second->output().contains(QStringLiteral("call operator=%1 method=GetDataServ").arg(kOperator)));
    }

    // 64 auditors through the balancer, spread over two servers; one server is killed while they work.
    // Its auditors reconnect to the other with their tokens: none signs on again, nothing fails but the
    // calls that were running on the dead server (the reconnect their users see), and the database holds
    // every verdict the servers acknowledged.
    void auditorsKeepWorkingWhenAServerDies() {
        const auto doomed = startServer();
        const auto survivor = startServer();
        const quint16 doomedPort = doomed->waitForPort();
        const quint16 survivorPort = survivor->waitForPort();
        QVERIFY2(doomedPort && survivorPort, qPrintable(doomed->output() + survivor->output()));
        // The doomed server's port comes first, so it is server 0 in the balancer's list; the last
        // check of this test relies on that.
        Balancer balancer({doomedPort, survivorPort});
        // The crowd comes only after haproxy holds both servers to be up; otherwise its
        // connections could all go to one of them.
        QTRY_VERIFY_WITH_TIMEOUT(balancer.servers().size() == 2 &&
                                     balancer.servers().at(0).status == QLatin1String("UP") &&
                                     balancer.servers().at(1).status == QLatin1String("UP"),
                                 30000);

        // Taken before the first post, so that only the versions this run adds count as writes.
        const StoredAudits before = readStoredAudits(m_database);
        AuditorCrowd crowd(kAuditors, balancer.port(), kOperator, m_password, m_months);
        // Sign-on is over before the clock starts, so the times below measure audits alone.
        QVERIFY(crowd.waitUntilReady());
        QElapsedTimer clock;
        clock.start();
        crowd.go();
        QVERIFY2(crowd.waitForCycles({}, kCyclesEachPhase), "the auditors did not get going");
        const qint64 beforeKillMs = clock.elapsed();
        // Each auditor's count just before the kill is the mark from which its later cycles are
        // counted.
        const QList<qint64> atKill = crowd.progress();
        // Read while both servers live, as the reconnects after the kill all go to the survivor
        // and would distort the spread. With a sign-on and a resumed connection each, 64 auditors
        // make 128 connections, and the 32 asked of each server below are a quarter.
        const QList<Balancer::Server> spread = balancer.servers();

        doomed->kill();
        // Only after kill() has returned, since this call declares the process ended and its
        // sockets closed.
        crowd.failureOver();
        clock.restart();
        // The mark is each auditor's own: one that had 5 cycles at the kill has to reach 8, and
        // the speed of the others cannot make up for one that is stuck.
        QVERIFY2(crowd.waitForCycles(atKill, kCyclesEachPhase), "auditors stopped with their server");
        const qint64 afterKillMs = clock.elapsed();
        // Read before stop(), so cycles completed while the crowd winds down stay out of the
        // figures after the kill.
        const QList<qint64> atEnd = crowd.progress();
        const QList<AuditorTally> tallies = crowd.stop();
        QCOMPARE(tallies.size(), kAuditors);

        AuditorTally total;
        // A maximum, not a sum: many auditors may lose a call at the kill, but no single one may
        // lose two.
        qint64 mostLost = 0; // by one auditor
        QList<Post> acknowledged;
        QList<Post> unknown;
        for (const AuditorTally& tally : tallies) {
            total.cycles += tally.cycles;
            total.calls += tally.calls;
            total.conflicts += tally.conflicts;
            total.lostCalls += tally.lostCalls;
            total.errors += tally.errors;
            total.connections += tally.connections;
            // The longest wait of any auditor; waits of different auditors overlap and cannot be
            // added up.
            total.longestGapMs = qMax(total.longestGapMs, tally.longestGapMs);
            mostLost = qMax(mostLost, tally.lostCalls);
            if (total.firstError.isEmpty())
                total.firstError = tally.firstError;
            acknowledged << tally.acknowledged;
            unknown << tally.unknown;
        }
        // The second snapshot waits for stop(), when the auditors have handed in their tallies and
        // the lists of posts are complete.
        const UpdateCheck updates = checkUpdates(before, readStoredAudits(m_database), acknowledged, unknown);
        qint64 cyclesBefore = 0;
        qint64 cyclesAfter = 0;
        for (int i = 0; i < kAuditors; ++i) {
            cyclesBefore += atKill.at(i);
            cyclesAfter += atEnd.at(i) - atKill.at(i);
        }
        // value() gives an empty name and 0 sessions where the statistics could not be read, so
        // the report can still be put together.
        const QStringList figures{
            QStringLiteral("%1 auditors, %2 cycles, %3 calls answered")
                .arg(kAuditors)
                .arg(total.cycles)
                .arg(total.calls),
            QStringLiteral("before the kill %1 cycles in %2 ms, after it %3 in %4 ms")
                .arg(cyclesBefore)
                .arg(beforeKillMs)
                .arg(cyclesAfter)
                .arg(afterKillMs),
            QStringLiteral("connections given to %1 %2, to %3 %4")
                .arg(spread.value(0).name)
                .arg(spread.value(0).sessions)
                .arg(spread.value(1).name)
                .arg(spread.value(1).sessions),
            QStringLiteral("%1 verdicts acknowledged, %2 conflicts")
                .arg(acknowledged.size())
                .arg(total.conflicts),
            QStringLiteral(
                "%1 calls lost with the server (at most %2 by one auditor), %3 posts of unknown outcome")
                .arg(total.lostCalls)
                .arg(mostLost)
                .arg(unknown.size()),
            QStringLiteral(
                "%1 connections opened with a session token, the longest wait from a lost call to the "
                "next answer %2 ms")
                .arg(total.connections)
                .arg(total.longestGapMs),
            QStringLiteral("%1 errors, %2 CSAs written, %3 lost updates, %4 writes beyond the posts")
                .arg(total.errors)
                .arg(updates.written)
                .arg(updates.lost)
                .arg(updates.extra)};
        // Printed ahead of the checks, because the first one that fails leaves the function and
        // the numbers would be missing from a failed run.
        qInfo().noquote() << figures.join(QStringLiteral("; "));

        // The log is printed only when the checks on errors or lost calls are about to fail.
        if (total.errors != 0 || mostLost > 1)
            qWarning().noquote() << "the balancer's log:\n" << balancer.log();
        QVERIFY2(total.errors == 0, qPrintable(total.firstError));
        // What a user of the dead server saw: the call that was running on it, at most.
        QVERIFY2(mostLost <= 1, qPrintable(QString::number(mostLost)));
        QVERIFY2(updates.lost == 0 && updates.extra == 0, qPrintable(updates.firstProblem));
        // Without one acknowledged verdict the check for lost updates would have had nothing to
        // prove.
        QVERIFY(!acknowledged.isEmpty());
        // Both servers had their share: each was given a quarter of the connections at least.
        for (const Balancer::Server& server : spread)
            QVERIFY2(server.sessions >= kAuditors / 2, qPrintable(server.name));
        // The dead server's auditors went on at the other with their tokens, on new connections.
        QVERIFY(total.connections > kAuditors);
        // haproxy needs some time to notice the death, hence the wait. value(0) bears an empty
        // list, which servers() returns when the admin socket does not answer in time.
        QTRY_COMPARE_WITH_TIMEOUT(balancer.servers().value(0).status, QStringLiteral("DOWN"), 30000);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The include below brings in
// moc's output, which a Q_OBJECT class declared in a .cpp file needs.
QTEST_GUILESS_MAIN(TestSeveralServers)
#include "tst_several_servers.moc"

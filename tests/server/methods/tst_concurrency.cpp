/*
 * Starts four clients on separate threads against one server fixture and checks that concurrent
 * writes come out as if they had been made one after another. Each test passes its calls as a
 * lambda to a shared helper, which opens the connections, releases the threads together and joins
 * them. The lambdas only bump atomic counters; the assertions run afterwards on the test's own
 * thread, because a failed QCOMPARE inside a worker would merely leave the lambda. Two tests also
 * read the database, so the stored rows are checked as well as the replies.
 */
#include "change_packets.h"
#include "csa/contracts/layouts.h"
#include "method_fixture.h"

#include <QSqlQuery>
#include <QThread>
#include <atomic>
#include <functional>
#include <latch>

using namespace methodstest;

namespace {

constexpr int kClients = 4;

// Runs `work(i)` on kClients threads at once, each with its own connection, and waits for all.
void inParallel(const ServerFixture& server, const QString& operatorCode,
                const std::function<void(ModuleClient& client, int index)>& work) {
    QList<QThread*> threads;
    // Start gate: a thread counts itself in only once its client exists, so slow connecting cannot
    // stagger the calls and hide a race.
    std::atomic<int> ready{0};
    for (int i = 0; i < kClients; ++i) {
        // The references stay valid because this function joins the threads before it returns; `i`
        // is copied because the loop changes it while threads are starting.
        threads.append(QThread::create([&server, &operatorCode, &work, &ready, i] {
            const auto client = server.client(operatorCode);
            ++ready;
            while (ready < kClients)
                QThread::yieldCurrentThread();
            work(*client, i);
        }));
        threads.last()->start();
    }
    // QThread::create leaves ownership with the caller, and a QThread must have finished before it
    // is deleted, hence the wait first.
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
}

} // namespace

// Several clients writing at the same moment, each on its own connection and worker thread.
class TestConcurrency : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Insertions for the same employee, client and date take distinct numbers.
    void insertionsTakeDistinctNumbers_data() { addBackendRows(); }
    void insertionsTakeDistinctNumbers() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        constexpr int kEach = 3;
        std::atomic<int> refused{0};
        inParallel(server, kPlain, [&refused](ModuleClient& client, int) {
            for (int i = 0; i < kEach; ++i) {
                // A fresh builder on each pass keeps one insertion per call, so 4 clients times 3
                // passes make 12 separate calls competing for numbers.
                ChangeBuilder services(csa::layouts::cdsServPres());
                services.insert({{QStringLiteral("CDEMPRESA"), QStringLiteral("01")},
                                 {QStringLiteral("CDFUNC"), kAna},
                                 {QStringLiteral("CDCLIENTE"), kHorizonte},
                                 {QStringLiteral("DTSERVPREST"), at(2026, 12, 10)},
                                 {QStringLiteral("NRPROPOSKOV"), QStringLiteral("0000000100")},
                                 {QStringLiteral("NRVERPROPKOV"), QStringLiteral("01")}});
                if (!client.call(QStringLiteral("SetServPres"), {services.argument()}).ok)
                    ++refused;
            }
        });
        QCOMPARE(refused.load(), 0);
        QStringList numbers;
        // The query selects by date alone, so the test relies on no other rows being stored for 10
        // December 2026.
        QSqlQuery query(server.db());
        QVERIFY(query.exec(QStringLiteral("SELECT NRSERVPREST FROM SERVPREST WHERE DTSERVPREST = "
                                          "'2026-12-10T00:00:00.000' ORDER BY NRSERVPREST")));
        while (query.next())
            numbers.append(query.value(0).toString());
        // Numbers are zero-padded to five digits, 00001 to 00012, so text order equals numeric
        // order. Comparing the whole list catches a duplicate, a gap or a lost row.
        QStringList expected;
        for (int i = 1; i <= kClients * kEach; ++i)
            expected.append(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
        QCOMPARE(numbers, expected);
    }

    // Of several clients that read the same CSA and audit it at once, exactly one succeeds; the others
    // are told it changed.
    void oneOfSimultaneousAuditsWins_data() { addBackendRows(); }
    void oneOfSimultaneousAuditsWins() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        std::atomic<int> stored{0};
        std::atomic<int> conflicts{0};
        // Every client has read the CSA before any writes: one that read after a write would see the new
        // version, and its audit would rightly succeed too.
        std::latch allRead(kClients);
        inParallel(server, kAuditor, [&](ModuleClient& client, int index) {
            const csa::CallReply list = client.call(QStringLiteral("GetServPres"),
                                                    {dateArg(2026, 12, 8), dateArg(2026, 12, 8), QString(),
                                                     QString(), QStringLiteral("_0000000001_"), QString()});
            // Arrive before looking at the reply: a client whose read failed must still count
            // down, or the others would wait here for good.
            allRead.arrive_and_wait();
            if (!list.ok)
                return;
            const csa::CallReply reply =
                client.call(QStringLiteral("SetServPres"),
                            {modifyArgument(Table(list.result), 0,
                                            {{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("NC")},
                                             {QStringLiteral("DSOBSAUDITCSA"),
                                              QStringLiteral("Auditoria %1").arg(index)}})});
            // An error other than "conflict" raises neither counter, so the totals 1 and 3 below
            // also expose unexpected failures.
            if (reply.ok)
                ++stored;
            else if (reply.errorCode == QLatin1String("conflict"))
                ++conflicts;
        });
        QCOMPARE(stored.load(), 1);
        QCOMPARE(conflicts.load(), kClients - 1);
        // Qualified because the local counter `stored` hides the helper function of the same name.
        QCOMPARE(methodstest::stored(server.db(),
                                     QStringLiteral("SELECT NRVERSAOCSA FROM SERVPREST WHERE CDFUNC = ? AND "
                                                    "DTSERVPREST = '2026-12-08T00:00:00.000'"),
                                     {kAna})
                     .toInt(),
                 2);
    }

    // Simultaneous confirmations of one CSA: one confirms, the others find it confirmed.
    void oneOfSimultaneousConfirmationsWins_data() { addBackendRows(); }
    void oneOfSimultaneousConfirmationsWins() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        std::atomic<int> confirmed{0};
        std::atomic<int> refused{0};
        // No latch is needed here: nothing is read beforehand, so the helper's start gate is
        // enough to make the calls overlap.
        inParallel(server, kPlain, [&](ModuleClient& client, int) {
            const csa::CallReply reply = client.call(
                QStringLiteral("SetConfirmaCSA"),
                {QStringLiteral("01"), kAna, kHorizonte, dateArg(2026, 12, 8), QStringLiteral("00001")});
            // An ok reply alone does not count as a confirmation; its packet must also hold two
            // rows.
            if (reply.ok && Table(reply.result).size() == 2)
                ++confirmed;
            else if (reply.errorCode == QLatin1String("refused"))
                ++refused;
        });
        QCOMPARE(confirmed.load(), 1);
        QCOMPARE(refused.load(), kClients - 1);
    }
};

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"

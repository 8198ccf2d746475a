#include "change_packets.h"
#include "csa/serverdb/backend.h"
#include "csa/serverdb/transaction.h"
#include "method_fixture.h"

#include <QThread>
#include <algorithm>
#include <atomic>

using namespace methodstest;

namespace {

// More rows than two of the batches in which PostgreSQL's lists are fetched.
constexpr int kLongList = 2500;

QString number(int i) {
    return QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
}

// kLongList CSAs of Bruno at Horizonte on 1 December 2026, numbered from 00001, each entering at 08:00
// and a number of milliseconds that tells it apart.
void insertLongList(const QSqlDatabase& db) {
    csa::serverdb::Transaction transaction(db);
    for (int i = 1; i <= kLongList; ++i)
        insert(db, QStringLiteral("SERVPREST"),
               {{QStringLiteral("CDEMPRESA"), QStringLiteral("01")},
                {QStringLiteral("CDFUNC"), kBruno},
                {QStringLiteral("CDCLIENTE"), kHorizonte},
                {QStringLiteral("DTSERVPREST"), QStringLiteral("2026-12-01T00:00:00.000")},
                {QStringLiteral("NRSERVPREST"), number(i)},
                {QStringLiteral("DTHRENTR1TUR"),
                 QStringLiteral("2026-12-01T08:00:00.%1").arg(i % 1000, 3, 10, QLatin1Char('0'))},
                {QStringLiteral("DTHRSAID1TUR"), QStringLiteral("2026-12-01T12:00:00.000")},
                {QStringLiteral("DTINCLUSAOCSA"), QStringLiteral("2026-12-01T18:00:00.000")},
                {QStringLiteral("CDOPERINCLCSA"), kManager},
                {QStringLiteral("IDSITSERVPREST"), QStringLiteral("P")}});
    transaction.commit();
}

QCborArray firstOfDecember() {
    return {dateArg(2026, 12, 1), dateArg(2026, 12, 1), QString(), QString(), QString(), QString()};
}

// More clients than the server lets long reads run at once (one per processor), within the connections
// of the test cluster.
int clientsBeyondTurns() {
    return std::min(QThread::idealThreadCount() + 4, 30);
}

} // namespace

class TestLongLists : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A list longer than a batch arrives whole, in order, every value in place; so does a report.
    void wholeAndInOrder_data() { addBackendRows(); }
    void wholeAndInOrder() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        insertLongList(server.db());
        const auto client = server.client(kPlain);
        const csa::CallReply reply = client->call(QStringLiteral("GetServPres"), firstOfDecember());
        QVERIFY_OK(reply);
        const Table list(reply.result);
        QCOMPARE(list.size(), qsizetype(kLongList));
        for (int i = 0; i < kLongList; ++i) {
            QCOMPARE(list.text(i, QStringLiteral("NRSERVPREST")), number(i + 1));
            QCOMPARE(list.value(i, QStringLiteral("DTHRENTR1TUR")).toDateTime(),
                     at(2026, 12, 1, 8, 0).addMSecs((i + 1) % 1000));
            QCOMPARE(list.text(i, QStringLiteral("NMFUNC")), QStringLiteral("Bruno Costa"));
        }

        const csa::CallReply report =
            client->call(QStringLiteral("GetRelServPres"), {QString(), QString(), QString(), QString(),
                                                            dateArg(2026, 12, 1), dateArg(2026, 12, 1)});
        QVERIFY_OK(report);
        QCOMPARE(Table(report.result).size(), qsizetype(kLongList));
    }

    // Asked for parts, a long list comes as several packets, the reply's the last, together the whole
    // list in order; an empty list and a refusal come as before.
    void listInParts_data() { addBackendRows(); }
    void listInParts() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        insertLongList(server.db());
        const auto client = server.client(kPlain);
        QList<Table> parts;
        const auto collect = [&parts](QByteArray part) {
            parts.append(Table(csa::DataPacket(std::move(part))));
        };
        const csa::CallReply reply = client->call(QStringLiteral("GetServPres"), firstOfDecember(), collect);
        QVERIFY_OK(reply);
        parts.append(Table(reply.result));
        QVERIFY(parts.size() > 1);
        QStringList numbers;
        for (const Table& part : parts) {
            QVERIFY(part.size() > 0);
            QCOMPARE(part.fields(), parts.first().fields());
            numbers += part.column(QStringLiteral("NRSERVPREST"));
        }
        QCOMPARE(numbers.size(), kLongList);
        for (int i = 0; i < kLongList; ++i)
            QCOMPARE(numbers[i], number(i + 1));

        parts.clear();
        const QCborArray nothing{dateArg(2026, 1, 1), dateArg(2026, 1, 1), QString(),
                                 QString(),           QString(),           QString()};
        const csa::CallReply empty = client->call(QStringLiteral("GetServPres"), nothing, collect);
        QVERIFY_OK(empty);
        QCOMPARE(Table(empty.result).size(), 0);
        QVERIFY(parts.isEmpty());
        QVERIFY_REFUSED(client->call(QStringLiteral("GetServPres"), {QString()}, collect), csa::kBadArgument);
        QVERIFY(parts.isEmpty());
    }

    // More lists at once than there are turns for them: each waits for one, and every list arrives whole.
    void moreListsThanTurns_data() { addBackendRows(); }
    void moreListsThanTurns() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        insertLongList(server.db());
        std::atomic<int> whole{0};
        QList<QThread*> threads;
        for (int i = 0; i < clientsBeyondTurns(); ++i) {
            threads.append(QThread::create([&server, &whole] {
                const auto client = server.client(kPlain);
                for (int round = 0; round < 2; ++round) {
                    const csa::CallReply reply =
                        client->call(QStringLiteral("GetServPres"), firstOfDecember());
                    if (reply.ok && Table(reply.result).size() == kLongList)
                        ++whole;
                }
            }));
            threads.last()->start();
        }
        for (QThread* thread : threads) {
            thread->wait();
            delete thread;
        }
        QCOMPARE(whole.load(), 2 * clientsBeyondTurns());
    }

    // After a long list the connection holds no transaction: the next write goes through and stays.
    void writeAfterLongList_data() { addBackendRows(); }
    void writeAfterLongList() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        insertLongList(server.db());
        const auto auditor = server.client(kAuditor);
        const csa::CallReply reply = auditor->call(QStringLiteral("GetServPres"), firstOfDecember());
        QVERIFY_OK(reply);
        const Table list(reply.result);
        if (backend == csa::serverdb::Backend::Postgresql)
            QCOMPARE(stored(server.db(), QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity"
                                                        " WHERE state LIKE 'idle in transaction%'"))
                         .toInt(),
                     0);
        QVERIFY_OK(
            auditor->call(QStringLiteral("SetServPres"),
                          {modifyArgument(list, kLongList - 1,
                                          {{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("CO")}})}));
        QCOMPARE(stored(server.db(),
                        QStringLiteral(
                            "SELECT IDRESUAUDITCSA FROM SERVPREST WHERE NRSERVPREST = ? AND CDFUNC = ?"),
                        {number(kLongList), kBruno})
                     .toString(),
                 QStringLiteral("CO"));
    }
};

QTEST_GUILESS_MAIN(TestLongLists)
#include "tst_long_lists.moc"

/*
 * Checks that the server returns long lists complete and in order, whole or in parts, and that the
 * connection can write afterwards. Two data sets feed the tests: insertLongList writes 2500 rows
 * of a single day, and insertMixedList spreads 2520 rows over days, employees and clients, for
 * which mixedOrder works out the expected order without asking the database. Each test inserts
 * through server.db() first, then calls the server as a client and compares the decoded Table with
 * what was inserted. A call that is also given a callback receives the list in parts, of which the
 * reply carries the last.
 */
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

// Pads to five digits: 1 gives 00001 and 2500 gives 02500. With equal widths the texts sort as the
// numbers do, on which the checks of the list's order rest.
QString number(int i) {
    return QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
}

// kLongList CSAs of Bruno at Horizonte on 1 December 2026, numbered from 00001, each entering at 08:00
// and a number of milliseconds that tells it apart.
void insertLongList(const QSqlDatabase& db) {
    // Other connections see none of these rows until the commit at the end, so the commit has to
    // come before a client asks for the list.
    csa::serverdb::Transaction transaction(db);
    // The milliseconds wrap at 1000: row 999 enters at 08:00:00.999, row 1000 at 08:00:00.000 and
    // row 1001 at 08:00:00.001. Rows 1 and 1001 therefore differ in their number alone.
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

// An employee whose code comes after the others' and whose name comes before them.
const QString kAbel = QStringLiteral("0000000009");

// kMixedDays days of 1 December 2026 on, each with kMixedNumbers CSAs of every employee (Ana, Bruno,
// Abel) at every client (Horizonte, Márcia), inserted in an order unlike the list's.
constexpr int kMixedDays = 5;
// Makes 5 x 3 x 2 x 84 = 2520 rows, 504 a day. The part sizes expected in partsMakeTheWholeList
// add up to this total, so they change with either constant and with the number of employees or
// clients.
constexpr int kMixedNumbers = 84;

// Pairs the code stored in SERVPREST with the name that decides the place in the list.
struct MixedEmployee {
    QString code;
    QString name;
};
struct MixedClient {
    QString code;
    QString name;
};

// Abel stands last here but first by name, so a list ordered by code does not pass for one ordered
// by name. The names must equal those in the database, because mixedOrder sorts by them.
const QList<MixedEmployee>& mixedEmployees() {
    static const QList<MixedEmployee> employees{{kAna, QStringLiteral("Ana Lima")},
                                                {kBruno, QStringLiteral("Bruno Costa")},
                                                {kAbel, QStringLiteral("Abel Souza")}};
    return employees;
}

// Márcia comes first here and last by name, again so that the order of insertion is not the
// expected one.
const QList<MixedClient>& mixedClients() {
    static const QList<MixedClient> clients{{kMarcia, QStringLiteral("Márcia Nunes")},
                                            {kHorizonte, QStringLiteral("Cerâmica Horizonte")}};
    return clients;
}

// Midnight of a day in December 2026: 3 gives 2026-12-03T00:00:00.000. keysOf writes the dates it
// reads back in the same form, so that keys can be compared as plain text.
QString dayText(int day) {
    return QStringLiteral("2026-12-%1T00:00:00.000").arg(day, 2, 10, QLatin1Char('0'));
}

void insertMixedList(const QSqlDatabase& db) {
    csa::serverdb::Transaction transaction(db);
    // Abel's own record goes in before the rows that refer to him by code.
    insert(db, QStringLiteral("FUNCIONARIO"),
           {{QStringLiteral("CDFUNC"), kAbel},
            {QStringLiteral("CDEMPRESA"), QStringLiteral("01")},
            {QStringLiteral("NMFUNC"), QStringLiteral("Abel Souza")}});
    // Numbers and days count down, and the number is the outermost loop, so neighbours in the list
    // are inserted far apart: number 00184 of 5 December goes in first, 00101 of 1 December last.
    // Rows returned as they were inserted would not match mixedOrder.
    for (int i = kMixedNumbers; i >= 1; --i) {
        for (int day = kMixedDays; day >= 1; --day) {
            for (const MixedEmployee& employee : mixedEmployees()) {
                for (const MixedClient& client : mixedClients())
                    insert(db, QStringLiteral("SERVPREST"),
                           {{QStringLiteral("CDEMPRESA"), QStringLiteral("01")},
                            {QStringLiteral("CDFUNC"), employee.code},
                            {QStringLiteral("CDCLIENTE"), client.code},
                            {QStringLiteral("DTSERVPREST"), dayText(day)},
                            {QStringLiteral("NRSERVPREST"), number(100 + i)},
                            {QStringLiteral("DTINCLUSAOCSA"), QStringLiteral("2026-12-01T18:00:00.000")},
                            {QStringLiteral("CDOPERINCLCSA"), kManager},
                            {QStringLiteral("IDSITSERVPREST"), QStringLiteral("P")}});
            }
        }
    }
    transaction.commit();
}

// The keys of the mixed list in the list's order: date, employee's name, client's name, number.
QStringList mixedOrder() {
    // Sorts copies, as the shared lists are const. The letters that decide are unaccented (b
    // before n in Abel and Ana, C before M in the clients), so QString's comparison by code unit
    // is enough.
    QList<MixedEmployee> employees = mixedEmployees();
    std::sort(employees.begin(), employees.end(),
              [](const MixedEmployee& a, const MixedEmployee& b) { return a.name < b.name; });
    QList<MixedClient> clients = mixedClients();
    std::sort(clients.begin(), clients.end(),
              [](const MixedClient& a, const MixedClient& b) { return a.name < b.name; });
    QStringList keys;
    // The number runs fastest, then client, employee and day. The first key is 1 December, Abel,
    // Horizonte, 00101; after 84 of these comes Abel at Márcia, from 00101 again.
    for (int day = 1; day <= kMixedDays; ++day) {
        for (const MixedEmployee& employee : employees) {
            for (const MixedClient& client : clients) {
                for (int i = 1; i <= kMixedNumbers; ++i)
                    keys.append(QStringList{dayText(day), employee.code, client.code, number(100 + i)}.join(
                        QLatin1Char('/')));
            }
        }
    }
    return keys;
}

// Turns the rows received into keys built like those of mixedOrder, keeping the order in which
// they came, so one comparison covers missing, repeated and misplaced rows.
QStringList keysOf(const Table& list) {
    QStringList keys;
    for (qsizetype row = 0; row < list.size(); ++row)
        keys.append(QStringList{list.value(row, QStringLiteral("DTSERVPREST"))
                                    .toDateTime()
                                    .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")),
                                list.text(row, QStringLiteral("CDFUNC")),
                                list.text(row, QStringLiteral("CDCLIENTE")),
                                list.text(row, QStringLiteral("NRSERVPREST"))}
                        .join(QLatin1Char('/')));
    return keys;
}

// The period includes both its first and its last day, so the same date twice selects that one
// day.
QCborArray firstOfDecember() {
    return {dateArg(2026, 12, 1), dateArg(2026, 12, 1), QString(), QString(), QString(), QString()};
}

// More clients than the server lets long reads run at once (one per processor), within the connections
// of the test cluster.
int clientsBeyondTurns() {
    // With 8 processors this gives 12 clients; from 26 processors on it stays at 30.
    return std::min(QThread::idealThreadCount() + 4, 30);
}

} // namespace

// Each test has a _data slot that supplies the backends and starts its own ServerFixture, to which
// it adds the rows it needs before the first call.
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
        // Rows count from 0 and numbers from 1: row 0 must hold 00001, and row 999 must hold 01000
        // with an entry at 08:00:00.000. Number and milliseconds both change from row to row, so a
        // value that slipped into a neighbouring row is noticed.
        for (int i = 0; i < kLongList; ++i) {
            QCOMPARE(list.text(i, QStringLiteral("NRSERVPREST")), number(i + 1));
            QCOMPARE(list.value(i, QStringLiteral("DTHRENTR1TUR")).toDateTime(),
                     at(2026, 12, 1, 8, 0).addMSecs((i + 1) % 1000));
            QCOMPARE(list.text(i, QStringLiteral("NMFUNC")), QStringLiteral("Bruno Costa"));
        }

        // The report takes its period as the last two arguments, where GetServPres takes it as the
        // first two. Only the number of rows is compared.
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
        // The reply holds just the rows not yet sent, so it is appended as one more part.
        parts.append(Table(reply.result));
        QVERIFY(parts.size() > 1);
        QStringList numbers;
        for (const Table& part : parts) {
            // Each part must be readable by itself: it has rows, and it carries the same fields as
            // the first.
            QVERIFY(part.size() > 0);
            QCOMPARE(part.fields(), parts.first().fields());
            numbers += part.column(QStringLiteral("NRSERVPREST"));
        }
        QCOMPARE(numbers.size(), kLongList);
        for (int i = 0; i < kLongList; ++i)
            QCOMPARE(numbers[i], number(i + 1));

        // Cleared once for the three calls below. They share collect, so the list staying empty
        // shows that none of them sent a part.
        parts.clear();
        const csa::CallReply few = client->call(
            QStringLiteral("GetServPres"),
            {dateArg(2026, 12, 8), dateArg(2026, 12, 8), QString(), QString(), QString(), QString()},
            collect);
        QVERIFY_OK(few);
        QCOMPARE(Table(few.result).size(), 2);
        QVERIFY(parts.isEmpty());
        const QCborArray nothing{dateArg(2026, 1, 1), dateArg(2026, 1, 1), QString(),
                                 QString(),           QString(),           QString()};
        const csa::CallReply empty = client->call(QStringLiteral("GetServPres"), nothing, collect);
        QVERIFY_OK(empty);
        QCOMPARE(Table(empty.result).size(), 0);
        QVERIFY(parts.isEmpty());
        // One argument instead of six: the refusal arrives without a part before it.
        QVERIFY_REFUSED(client->call(QStringLiteral("GetServPres"), {QString()}, collect), csa::kBadArgument);
        QVERIFY(parts.isEmpty());
    }

    // A list of several days, employees and clients in parts: a small first part, each later one larger,
    // the reply the rest; together, value for value, the list asked for whole, in the list's order.
    void partsMakeTheWholeList_data() { addBackendRows(); }
    void partsMakeTheWholeList() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        insertMixedList(server.db());
        const auto client = server.client(kPlain);
        const QCborArray period{
            dateArg(2026, 12, 1), dateArg(2026, 12, kMixedDays), QString(), QStringLiteral("T"), QString(),
            QStringLiteral("T")};
        const csa::CallReply whole = client->call(QStringLiteral("GetServPres"), period);
        QVERIFY_OK(whole);
        const Table list(whole.result);
        // The whole list is held against the independently computed order first, because the parts
        // are then compared with this list.
        QCOMPARE(keysOf(list), mixedOrder());

        QList<Table> parts;
        const csa::CallReply last =
            client->call(QStringLiteral("GetServPres"), period, [&parts](QByteArray part) {
                parts.append(Table(csa::DataPacket(std::move(part))));
            });
        QVERIFY_OK(last);
        parts.append(Table(last.result));
        QList<qsizetype> sizes;
        QList<QVariantList> rows;
        for (const Table& part : parts) {
            QCOMPARE(part.fields(), list.fields());
            sizes.append(part.size());
            rows += part.rows();
        }
        // The first three parts double in size and make 1750 rows, which leaves 2520 - 1750 = 770
        // for the reply. The cuts fall inside a group: the first part ends after Abel's 168 rows
        // and 82 of Ana's at Horizonte, at number 00182, and the next must go on from 00183.
        QCOMPARE(sizes, (QList<qsizetype>{250, 500, 1000, 770}));
        QCOMPARE(rows, list.rows());
    }

    // More lists at once than there are turns for them: each waits for one, and every list arrives whole.
    void moreListsThanTurns_data() { addBackendRows(); }
    void moreListsThanTurns() {
        FETCH_BACKEND(backend);
        ServerFixture server(backend);
        insertLongList(server.db());
        // The threads only count, and the test's own thread judges the total: a failed QVERIFY
        // inside the lambda would return from the lambda, not from the test.
        std::atomic<int> whole{0};
        QList<QThread*> threads;
        for (int i = 0; i < clientsBeyondTurns(); ++i) {
            threads.append(QThread::create([&server, &whole] {
                // Each thread opens its own client, so that the connection is used in the thread
                // that made it.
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
        // Destroying a running QThread aborts the program, and the threads use server and whole by
        // reference, so all are waited for here. A check that can return early must not stand
        // between their start and this loop.
        for (QThread* thread : threads) {
            thread->wait();
            delete thread;
        }
        // Two rounds for each client: 12 clients make 24 lists.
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
        // Only PostgreSQL has this view. The pattern also matches sessions whose transaction has
        // failed, shown as "idle in transaction (aborted)". The count is taken before the write,
        // which could otherwise end a transaction left open by the read.
        if (backend == csa::serverdb::Backend::Postgresql)
            QCOMPARE(stored(server.db(), QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity"
                                                        " WHERE state LIKE 'idle in transaction%'"))
                         .toInt(),
                     0);
        // Index 2499 is the list's last row, number 02500, which the query below looks up together
        // with Bruno's code, as numbers repeat between employees.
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

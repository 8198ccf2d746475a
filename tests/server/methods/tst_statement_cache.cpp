#include "csa/methods/server_connection.h"
#include "csa/serverdb/database_error.h"
#include "csa/serverdb/sql_query.h"
#include "csa/serverdb/transaction.h"
#include "statement_cache.h"
#include "test_database.h"

#include <QRegularExpression>
#include <QTest>

using csa::methods::KeptStatement;
using csa::methods::runKept;
using csa::methods::StatementCache;
using csa::serverdb::DatabaseError;

namespace {

const QString kInsert = QStringLiteral("INSERT INTO ITEM (CODE, QTY) VALUES (?, ?)");
const QString kQuantity = QStringLiteral("SELECT QTY FROM ITEM WHERE CODE = ?");
const QString kAtLeast = QStringLiteral("SELECT CODE FROM ITEM WHERE QTY >= ? ORDER BY CODE");
const QString kCount = QStringLiteral("SELECT COUNT(*) FROM ITEM");

// A fresh database with one small table of items, quantities never negative.
struct ItemDatabase {
    explicit ItemDatabase(csa::serverdb::Backend backend)
        : database(backend) {
        csa::serverdb::runStatement(database.db(),
                                    QStringLiteral("CREATE TABLE ITEM (CODE VARCHAR(10) PRIMARY KEY,"
                                                   " QTY INTEGER NOT NULL CHECK (QTY >= 0))"));
    }
    QSqlDatabase db() const { return database.db(); }
    void add(StatementCache& cache, const QString& code, int quantity) const {
        cache.run(kInsert, {code, quantity});
    }

    TestDatabase database;
};

QStringList rowsOf(const KeptStatement& query) {
    QStringList codes;
    while (query->next())
        codes.append(query->value(0).toString());
    return codes;
}

QVariant firstValue(const KeptStatement& query) {
    return query->next() ? query->value(0) : QVariant();
}

} // namespace

class StatementCacheTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One statement per text, run again with other values: every run reads its own rows, also after a
    // run that was left mid-result.
    void reusedStatementReadsItsOwnRows_data() { addBackendRows(); }
    void reusedStatementReadsItsOwnRows() {
        FETCH_BACKEND(backend);
        const ItemDatabase items(backend);
        StatementCache cache(items.db());
        items.add(cache, QStringLiteral("A"), 1);
        items.add(cache, QStringLiteral("B"), 2);
        items.add(cache, QStringLiteral("C"), 3);
        QCOMPARE(firstValue(cache.run(kQuantity, {QStringLiteral("B")})).toInt(), 2);
        QCOMPARE(firstValue(cache.run(kQuantity, {QStringLiteral("C")})).toInt(), 3);
        QVERIFY(firstValue(cache.run(kQuantity, {QStringLiteral("Z")})).isNull());
        QCOMPARE(firstValue(cache.run(kAtLeast, {1})).toString(), QStringLiteral("A"));
        QCOMPARE(rowsOf(cache.run(kAtLeast, {2})), (QStringList{QStringLiteral("B"), QStringLiteral("C")}));
        QCOMPARE(cache.size(), 3);
    }

    // A statement the database refuses, inside a transaction that is then rolled back as the write
    // methods do, leaves the connection's statements fit for the next call.
    void refusedRunDoesNotSpoilTheNext_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QVariant>("quantity");
        for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
            const auto row = [&backend](const char* name) -> QTestData& {
                return QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
                       << backend;
            };
            row("check") << QStringLiteral("N") << QVariant(-1);
            row("not null") << QStringLiteral("N") << QVariant(QMetaType::fromType<int>());
            row("primary key") << QStringLiteral("A") << QVariant(5);
        }
    }
    void refusedRunDoesNotSpoilTheNext() {
        FETCH_BACKEND(backend);
        QFETCH(QString, code);
        QFETCH(QVariant, quantity);
        const ItemDatabase items(backend);
        StatementCache cache(items.db());
        items.add(cache, QStringLiteral("A"), 1);
        {
            csa::serverdb::Transaction refused(items.db());
            QCOMPARE(firstValue(cache.run(kQuantity, {QStringLiteral("A")})).toInt(), 1);
            QVERIFY_THROWS_EXCEPTION(DatabaseError, cache.run(kInsert, {code, quantity}));
        }
        csa::serverdb::Transaction next(items.db());
        QCOMPARE(cache.run(kInsert, {QStringLiteral("B"), 2})->numRowsAffected(), 1);
        QCOMPARE(firstValue(cache.run(kQuantity, {QStringLiteral("B")})).toInt(), 2);
        next.commit();
        QCOMPARE(firstValue(cache.run(kCount, {})).toInt(), 2);
        QCOMPARE(firstValue(cache.run(kQuantity, {QStringLiteral("A")})).toInt(), 1);
    }

    // Each connection runs its own statements: a read on the second does not see what the first has
    // not committed, and a connection without a cache still runs statements.
    void connectionsKeepTheirOwnStatements_data() { addBackendRows(); }
    void connectionsKeepTheirOwnStatements() {
        FETCH_BACKEND(backend);
        const ItemDatabase items(backend);
        const QSqlDatabase second = items.database.openAnother(QStringLiteral("second"));
        const QSqlDatabase third = items.database.openAnother(QStringLiteral("third"));
        StatementCache firstCache(items.db());
        StatementCache secondCache(second);
        QCOMPARE(StatementCache::of(items.db()), &firstCache);
        QCOMPARE(StatementCache::of(second), &secondCache);
        QCOMPARE(StatementCache::of(third), nullptr);

        csa::serverdb::Transaction writing(items.db());
        QCOMPARE(runKept(items.db(), kInsert, {QStringLiteral("A"), 1})->numRowsAffected(), 1);
        QCOMPARE(firstValue(runKept(items.db(), kCount, {})).toInt(), 1);
        QCOMPARE(firstValue(runKept(second, kCount, {})).toInt(), 0);
        QCOMPARE(firstValue(runKept(third, kCount, {})).toInt(), 0);
        writing.commit();
        QCOMPARE(firstValue(runKept(second, kCount, {})).toInt(), 1);
        QCOMPARE(firstValue(runKept(third, kCount, {})).toInt(), 1);
        QCOMPARE(firstCache.size(), 2);
        QCOMPARE(secondCache.size(), 1);
    }

    // A statement let go mid-result holds nothing: the connection runs other statements, sees another
    // connection's write afterwards and can still take the write lock.
    void letGoStatementEndsItsRead_data() { addBackendRows(); }
    void letGoStatementEndsItsRead() {
        FETCH_BACKEND(backend);
        const ItemDatabase items(backend);
        const QSqlDatabase other = items.database.openAnother(QStringLiteral("other"));
        StatementCache cache(items.db());
        items.add(cache, QStringLiteral("A"), 1);
        items.add(cache, QStringLiteral("B"), 2);
        QCOMPARE(firstValue(cache.run(kAtLeast, {0})).toString(), QStringLiteral("A"));
        QCOMPARE(firstValue(cache.run(kQuantity, {QStringLiteral("B")})).toInt(), 2);

        csa::serverdb::runQuery(other, kInsert, {QStringLiteral("C"), 3});
        csa::serverdb::Transaction writing(items.db());
        items.add(cache, QStringLiteral("D"), 4);
        QCOMPARE(rowsOf(cache.run(kAtLeast, {3})), (QStringList{QStringLiteral("C"), QStringLiteral("D")}));
        writing.commit();
    }

    // At capacity the least recently run statement goes, never the one just prepared.
    void capacityDropsTheLeastRecentlyRun_data() { addBackendRows(); }
    void capacityDropsTheLeastRecentlyRun() {
        FETCH_BACKEND(backend);
        const ItemDatabase items(backend);
        StatementCache cache(items.db(), 2);
        items.add(cache, QStringLiteral("A"), 1);
        QCOMPARE(firstValue(cache.run(kQuantity, {QStringLiteral("A")})).toInt(), 1);
        items.add(cache, QStringLiteral("B"), 2);
        QCOMPARE(firstValue(cache.run(kCount, {})).toInt(), 2);
        QCOMPARE(cache.size(), 2);
        QVERIFY(cache.keeps(kCount));
        QVERIFY(cache.keeps(kInsert));
        QVERIFY(!cache.keeps(kQuantity));
        QCOMPARE(firstValue(cache.run(kQuantity, {QStringLiteral("B")})).toInt(), 2);
        QVERIFY(!cache.keeps(kInsert));
    }

    // Statements run while another is still being read: the same text gets a statement of its own, and
    // a statement dropped for capacity stays readable until let go.
    void runsWhileAStatementIsRead_data() { addBackendRows(); }
    void runsWhileAStatementIsRead() {
        FETCH_BACKEND(backend);
        const ItemDatabase items(backend);
        StatementCache cache(items.db(), 2);
        for (const char* code : {"A", "B", "C"})
            items.add(cache, QString::fromLatin1(code), code[0] - 'A' + 1);
        const KeptStatement outer = cache.run(kAtLeast, {1});
        QVERIFY(outer->next());
        QCOMPARE(outer->value(0).toString(), QStringLiteral("A"));
        QCOMPARE(rowsOf(cache.run(kAtLeast, {3})), QStringList{QStringLiteral("C")});
        QVERIFY(outer->next());
        QCOMPARE(outer->value(0).toString(), QStringLiteral("B"));
        QCOMPARE(firstValue(cache.run(kQuantity, {QStringLiteral("A")})).toInt(), 1);
        QCOMPARE(firstValue(cache.run(kCount, {})).toInt(), 3);
        QVERIFY(!cache.keeps(kAtLeast));
        QCOMPARE(rowsOf(outer), QStringList{QStringLiteral("C")});
    }

    // A kept statement still holds the values of its last run, so a run with another number of values
    // is refused instead of reusing some of them.
    void runWithAnotherValueCountIsRefused_data() { addBackendRows(); }
    void runWithAnotherValueCountIsRefused() {
        FETCH_BACKEND(backend);
        const ItemDatabase items(backend);
        StatementCache cache(items.db());
        items.add(cache, QStringLiteral("A"), 1);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, cache.run(kInsert, {QStringLiteral("B")}));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, cache.run(kInsert, {QStringLiteral("B"), 2, 3}));
        QCOMPARE(firstValue(cache.run(kCount, {})).toInt(), 1);
    }

    // A statement the database cannot prepare throws and is not kept.
    void refusedTextIsNotKept_data() { addBackendRows(); }
    void refusedTextIsNotKept() {
        FETCH_BACKEND(backend);
        const ItemDatabase items(backend);
        StatementCache cache(items.db());
        const QString wrong = QStringLiteral("SELECT NOSUCH FROM ITEM WHERE CODE = ?");
        QVERIFY_THROWS_EXCEPTION(DatabaseError, cache.run(wrong, {QStringLiteral("A")}));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, cache.prepare(wrong));
        QCOMPARE(cache.size(), 0);
    }

    // A server connection finalizes its statements before it closes its database.
    void serverConnectionClosesCleanly_data() { addBackendRows(); }
    void serverConnectionClosesCleanly() {
        FETCH_BACKEND(backend);
        const ItemDatabase items(backend);
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QString name;
        {
            const csa::methods::ServerConnection connection(items.database.settings(),
                                                            [] { return QDateTime(); });
            name = connection.db().connectionName();
            QVERIFY(StatementCache::of(connection.db()) != nullptr);
            QCOMPARE(firstValue(runKept(connection.db(), kCount, {})).toInt(), 0);
        }
        QVERIFY(!QSqlDatabase::contains(name));
    }
};

QTEST_GUILESS_MAIN(StatementCacheTest)
#include "tst_statement_cache.moc"

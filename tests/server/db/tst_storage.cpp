/*
 * Exercises the storage layer on real databases: how times and empty values are stored, how rows
 * are inserted in bulk, and how transactions end. Most tests run once for each backend, while the
 * refusals run on SQLite alone and the stored form needs no database. Those that use a database
 * create the same parent and child tables first, then write through the layer and read back with
 * plain queries.
 */
#include "csa/serverdb/bulk_insert.h"
#include "csa/serverdb/database_error.h"
#include "csa/serverdb/sql_query.h"
#include "csa/serverdb/sql_values.h"
#include "csa/serverdb/transaction.h"
#include "test_database.h"

#include <QTest>

using namespace csa::serverdb;

namespace {

// The primary key of PAI makes a repeated CD fail, which the refusal and rollback tests rely on.
// The reference from FILHO makes the order of writing matter.
void createTables(const QSqlDatabase& db) {
    runStatement(db, QStringLiteral("CREATE TABLE PAI (CD INTEGER NOT NULL PRIMARY KEY, DT TIMESTAMP(3))"));
    runStatement(db,
                 QStringLiteral("CREATE TABLE FILHO (CD INTEGER NOT NULL PRIMARY KEY, CDPAI INTEGER NOT NULL "
                                "REFERENCES PAI (CD), NM VARCHAR(20))"));
}

// Gives -1 when no row comes back, so that this cannot pass for an empty table. The table name is
// joined into the SQL as it stands, so pass fixed names only.
int count(const QSqlDatabase& db, const QString& table) {
    QSqlQuery query = runQuery(db, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return query.next() ? query.value(0).toInt() : -1;
}

// UTC has no daylight-saving changes, so every wall time exists and keeps its digits. In a local
// zone, 00:30 on a day whose clocks jump from 00:00 to 01:00 would be moved.
QDateTime wall(int y, int m, int d, int h, int min, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), Qt::UTC);
}

} // namespace

class TestStorage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void timestampRoundTrip_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QDateTime>("value");
        const QList<QPair<const char*, QDateTime>> values = {
            {"midnight", wall(2026, 12, 1, 0, 0)},
            {"milliseconds", wall(2026, 12, 1, 23, 59, 59, 999)},
            {"hour skipped by a former daylight-saving change", wall(2018, 11, 4, 0, 30)},
            {"leap day", wall(2028, 2, 29, 12, 0)},
            {"classic date 1899-12-30", wall(1899, 12, 30, 0, 0)},
        };
        for (const char* backend : {"sqlite", "postgresql"}) {
            for (const auto& [name, value] : values)
                QTest::addRow("%s: %s", backend, name) << QString::fromLatin1(backend) << value;
        }
    }
    void timestampRoundTrip() {
        FETCH_BACKEND(backend);
        QFETCH(QDateTime, value);
        TestDatabase database(backend);
        createTables(database.db());
        // Row 1 holds the value and row 2 an empty time, so that reading in CD order checks both.
        runQuery(database.db(), QStringLiteral("INSERT INTO PAI (CD, DT) VALUES (?, ?)"),
                 {1, timestampValue(value)});
        runQuery(database.db(), QStringLiteral("INSERT INTO PAI (CD, DT) VALUES (?, ?)"),
                 {2, timestampValue({})});
        QSqlQuery query = runQuery(database.db(), QStringLiteral("SELECT DT FROM PAI ORDER BY CD"));
        QVERIFY(query.next());
        QCOMPARE(timestampFromValue(query.value(0)), value);
        QVERIFY(query.next());
        QVERIFY(timestampFromValue(query.value(0)).isNull());

        // Comparison with a bound value is by time on both backends.
        QSqlQuery later = runQuery(database.db(), QStringLiteral("SELECT COUNT(*) FROM PAI WHERE DT > ?"),
                                   {timestampValue(value.addMSecs(-1))});
        // The bound is one millisecond before the value, so row 1 counts. The empty time of row 2
        // never satisfies a comparison in SQL, which leaves a count of 1.
        QVERIFY(later.next());
        QCOMPARE(later.value(0).toInt(), 1);
    }

    void storedForm() {
        // Every part is padded with zeros, 30 ms becoming .030, so the texts have one width and
        // sort in time order.
        QCOMPARE(timestampValue(wall(2026, 12, 1, 8, 5, 7, 30)).toString(),
                 QStringLiteral("2026-12-01T08:05:07.030"));
        QCOMPARE(dateValue(QDate(2026, 3, 9)).toString(), QStringLiteral("2026-03-09T00:00:00.000"));
        QVERIFY(timestampValue({}).isNull());
        QVERIFY(dateValue({}).isNull());
        QVERIFY(optionalText({}).isNull());
        QCOMPARE(optionalText(QStringLiteral("x")).toString(), QStringLiteral("x"));
        // Reading also takes a space in place of the T and a time without milliseconds.
        QCOMPARE(timestampFromValue(QStringLiteral("2026-12-01T08:05:07.030")),
                 wall(2026, 12, 1, 8, 5, 7, 30));
        QCOMPARE(timestampFromValue(QStringLiteral("2026-12-01 08:05:07")), wall(2026, 12, 1, 8, 5, 7));
        // Text that is no date reads as an empty time and raises no error.
        QVERIFY(timestampFromValue(QStringLiteral("ontem")).isNull());
    }

    void bulkInsertWritesEveryRow_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<int>("rows");
        for (const char* backend : {"sqlite", "postgresql"}) {
            // The counts are picked around the inserter's limit of 7: nothing, less than one
            // batch, exactly one, exactly three, and 35 batches with 5 rows left over.
            for (int rows : {0, 1, 7, 21, 250})
                QTest::addRow("%s: %d rows", backend, rows) << QString::fromLatin1(backend) << rows;
        }
    }
    void bulkInsertWritesEveryRow() {
        FETCH_BACKEND(backend);
        QFETCH(int, rows);
        TestDatabase database(backend);
        createTables(database.db());
        BulkInserter parents(database.db(), QStringLiteral("PAI"),
                             {QStringLiteral("CD"), QStringLiteral("DT")}, 7);
        for (int i = 0; i < rows; ++i)
            parents.add({i, timestampValue(wall(2026, 1, 1, 0, 0).addSecs(i))});
        // Rows short of a full batch are still held in memory, so the counts below are right only
        // after this flush.
        parents.flush();
        QCOMPARE(parents.rowsWritten(), qint64(rows));
        QCOMPARE(count(database.db(), QStringLiteral("PAI")), rows);
        QSqlQuery last = runQuery(database.db(), QStringLiteral("SELECT MAX(CD), MAX(DT) FROM PAI"));
        QVERIFY(last.next());
        // MAX over an empty table still returns one row, holding nulls, so only the values depend
        // on there being rows.
        if (rows > 0) {
            // Keys and seconds both start at 0: with 250 rows the last key is 249 and its time is
            // 00:04:09.
            QCOMPARE(last.value(0).toInt(), rows - 1);
            QCOMPARE(timestampFromValue(last.value(1)), wall(2026, 1, 1, 0, 0).addSecs(rows - 1));
        }
    }

    void bulkInsertWritesParentsFirst_data() { addBackendRows(); }
    void bulkInsertWritesParentsFirst() {
        FETCH_BACKEND(backend);
        TestDatabase database(backend);
        createTables(database.db());
        Transaction transaction(database.db());
        BulkInserter parents(database.db(), QStringLiteral("PAI"),
                             {QStringLiteral("CD"), QStringLiteral("DT")}, 100);
        BulkInserter children(database.db(), QStringLiteral("FILHO"),
                              {QStringLiteral("CD"), QStringLiteral("CDPAI"), QStringLiteral("NM")}, 3);
        // The parents' limit of 100 is never reached by ten rows, so parents are written only
        // because the children need them. The children fill up at the third row, when parents 0 to
        // 2 are still waiting.
        children.dependsOn(parents);
        for (int i = 0; i < 10; ++i) {
            parents.add({i, timestampValue({})});
            children.add(
                {i, i, QStringLiteral("filho %1").arg(i)}); // a full statement writes its parents first
        }
        // Nine children went out in three full batches. This writes the tenth and has to bring its
        // parent along, as the parents are never flushed directly.
        children.flush();
        transaction.commit();
        QCOMPARE(count(database.db(), QStringLiteral("PAI")), 10);
        QCOMPARE(count(database.db(), QStringLiteral("FILHO")), 10);
    }

    void bulkInsertRefusals() {
        TestDatabase database(Backend::Sqlite);
        createTables(database.db());
        // Table and column names cannot be bound as parameters, so the constructor itself must
        // refuse anything that is not a plain name.
        QVERIFY_THROWS_EXCEPTION(
            DatabaseError,
            BulkInserter(database.db(), QStringLiteral("PAI; DROP TABLE PAI"), {QStringLiteral("CD")}));
        QVERIFY_THROWS_EXCEPTION(
            DatabaseError, BulkInserter(database.db(), QStringLiteral("PAI"), {QStringLiteral("CD) --")}));
        BulkInserter parents(database.db(), QStringLiteral("PAI"),
                             {QStringLiteral("CD"), QStringLiteral("DT")});
        // One value for two columns is refused when it is added, and the inserter stays usable for
        // the rows that follow.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, parents.add({1}));
        // Adding does not look at keys, so the repeated one comes to light only when the database
        // runs the statement.
        parents.add({1, timestampValue({})});
        parents.add({1, timestampValue({})});
        QVERIFY_THROWS_EXCEPTION(DatabaseError, parents.flush()); // duplicate key
    }

    void transactionRollsBackUnlessCommitted_data() { addBackendRows(); }
    void transactionRollsBackUnlessCommitted() {
        FETCH_BACKEND(backend);
        TestDatabase database(backend);
        createTables(database.db());
        // The second insert repeats the key and throws, so commit() is never reached. Leaving the
        // block destroys the transaction, which must take the first insert back too. Had nothing
        // been thrown, the count below would not be 0.
        try {
            Transaction transaction(database.db());
            runQuery(database.db(), QStringLiteral("INSERT INTO PAI (CD) VALUES (?)"), {1});
            runQuery(database.db(), QStringLiteral("INSERT INTO PAI (CD) VALUES (?)"), {1});
            transaction.commit();
        } catch (const DatabaseError&) {
        }
        QCOMPARE(count(database.db(), QStringLiteral("PAI")), 0);
        {
            // A second transaction on the same connection shows that the rollback left it ready
            // for use.
            Transaction transaction(database.db());
            runQuery(database.db(), QStringLiteral("INSERT INTO PAI (CD) VALUES (?)"), {2});
            transaction.commit();
        }
        QCOMPARE(count(database.db(), QStringLiteral("PAI")), 1);
    }
};

QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"

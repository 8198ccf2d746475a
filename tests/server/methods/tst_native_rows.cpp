// Long reads straight from the database handles: every row in order across the batches they are
// fetched in, a read given up half-way leaves the connection free, several reads of one snapshot, and
// several selections chained into one.
#include "chained_rows.h"
#include "csa/serverdb/sql_query.h"
#include "csa/serverdb/transaction.h"
#include "native_rows.h"
#include "read_snapshot.h"
#include "test_database.h"

#include <QTest>

using csa::methods::ChainedRows;
using csa::methods::NativeRows;
using csa::methods::ReadSnapshot;
using csa::methods::RowVolume;

namespace {

constexpr int kRows = 2345; // more than two batches of a long read

const QString kInsert = QStringLiteral("INSERT INTO ITEM (CODE) VALUES (?)");
const QString kAll = QStringLiteral("SELECT CODE FROM ITEM WHERE CODE >= ? ORDER BY CODE");

QString code(int i) {
    return QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0'));
}

struct ItemDatabase {
    explicit ItemDatabase(csa::serverdb::Backend backend)
        : database(backend) {
        csa::serverdb::runStatement(db(), QStringLiteral("CREATE TABLE ITEM (CODE VARCHAR(10) PRIMARY KEY)"));
        csa::serverdb::Transaction transaction(db());
        for (int i = 0; i < kRows; ++i)
            csa::serverdb::runQuery(db(), kInsert, {code(i)});
        transaction.commit();
    }
    QSqlDatabase db() const { return database.db(); }

    TestDatabase database;
};

QStringList codesRead(NativeRows& rows, int limit = kRows + 1) {
    QStringList codes;
    while (codes.size() < limit && rows.next())
        codes.append(QString::fromUtf8(rows.text(0)));
    return codes;
}

int itemCount(const QSqlDatabase& db) {
    const auto rows = NativeRows::open(db, QStringLiteral("SELECT COUNT(*) FROM ITEM"), {});
    return rows->next() ? int(rows->number(0)) : -1;
}

} // namespace

class NativeRowsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyRowInOrder_data() { addBackendRows(); }
    void everyRowInOrder() {
        FETCH_BACKEND(backend);
        const ItemDatabase items(backend);
        for (const RowVolume volume : {RowVolume::Few, RowVolume::Many}) {
            const auto rows = NativeRows::open(items.db(), kAll, {code(0)}, volume);
            const QStringList codes = codesRead(*rows);
            QCOMPARE(codes.size(), kRows);
            for (int i = 0; i < kRows; ++i)
                QCOMPARE(codes[i], code(i));
            QVERIFY(!rows->next()); // and stays at its end
        }
    }

    // Given up inside a batch, on a batch's last row and at once: the next read and a write go through.
    void abandonedReadFreesTheConnection_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<int>("read");
        for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
            for (const int read : {0, 1, 999, 1000, 1500, 2000}) {
                const QByteArray name = QStringLiteral("%1: %2 rows read").arg(backend).arg(read).toUtf8();
                QTest::newRow(name.constData()) << backend << read;
            }
        }
    }
    void abandonedReadFreesTheConnection() {
        FETCH_BACKEND(backend);
        QFETCH(int, read);
        const ItemDatabase items(backend);
        {
            const auto rows = NativeRows::open(items.db(), kAll, {code(0)}, RowVolume::Many);
            QCOMPARE(codesRead(*rows, read).size(), read);
        }
        csa::serverdb::runQuery(items.db(), kInsert, {QStringLiteral("Z")});
        const auto again = NativeRows::open(items.db(), kAll, {code(kRows - 2)}, RowVolume::Many);
        QCOMPARE(codesRead(*again), (QStringList{code(kRows - 2), code(kRows - 1), QStringLiteral("Z")}));
    }

    // Reads of one snapshot do not see what another connection commits between them; the next read after
    // it does, and the connection is left without a transaction for the write that follows.
    void readsOfOneSnapshot_data() { addBackendRows(); }
    void readsOfOneSnapshot() {
        FETCH_BACKEND(backend);
        const ItemDatabase items(backend);
        const QSqlDatabase writer = items.database.openAnother(QStringLiteral("writer"));
        {
            const ReadSnapshot snapshot(items.db());
            QCOMPARE(itemCount(items.db()), kRows);
            csa::serverdb::runQuery(writer, kInsert, {QStringLiteral("Z1")});
            QCOMPARE(itemCount(items.db()), kRows);
        }
        QCOMPARE(itemCount(items.db()), kRows + 1);
        csa::serverdb::runQuery(items.db(), kInsert, {QStringLiteral("Z2")});
        QCOMPARE(itemCount(writer), kRows + 2);
    }

    // Within the connection's own transaction the snapshot is part of it: it sees the transaction's
    // writes and leaves it open to commit.
    void snapshotWithinATransaction_data() { addBackendRows(); }
    void snapshotWithinATransaction() {
        FETCH_BACKEND(backend);
        const ItemDatabase items(backend);
        csa::serverdb::Transaction transaction(items.db());
        csa::serverdb::runQuery(items.db(), kInsert, {QStringLiteral("Z")});
        {
            const ReadSnapshot snapshot(items.db());
            QCOMPARE(itemCount(items.db()), kRows + 1);
        }
        transaction.commit();
        QCOMPARE(itemCount(items.database.openAnother(QStringLiteral("reader"))), kRows + 1);
    }

    // Chained selections yield their rows one after the other, an empty one in between is passed over,
    // and a long read among them leaves the connection free for the next.
    void chainedSelections_data() { addBackendRows(); }
    void chainedSelections() {
        FETCH_BACKEND(backend);
        const ItemDatabase items(backend);
        const QString range =
            QStringLiteral("SELECT CODE FROM ITEM WHERE CODE >= ? AND CODE < ? ORDER BY CODE");
        const auto selection = [&items, range](int from, int to, RowVolume volume) -> ChainedRows::Open {
            return [&items, range, from, to, volume] {
                return NativeRows::open(items.db(), range, {code(from), code(to)}, volume);
            };
        };
        ChainedRows rows({selection(0, 3, RowVolume::Few), selection(5, 5, RowVolume::Few),
                          selection(3, kRows - 2, RowVolume::Many),
                          selection(kRows - 2, kRows, RowVolume::Few)});
        const QStringList codes = codesRead(rows);
        QCOMPARE(codes.size(), kRows);
        for (int i = 0; i < kRows; ++i)
            QCOMPARE(codes[i], code(i));
        QVERIFY(!rows.next());
        csa::serverdb::runQuery(items.db(), kInsert, {QStringLiteral("Z")});
        QCOMPARE(itemCount(items.db()), kRows + 1);
    }
};

QTEST_GUILESS_MAIN(NativeRowsTest)
#include "tst_native_rows.moc"

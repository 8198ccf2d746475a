// Long reads straight from the database handles: every row in order across the batches they are
// fetched in, values of every kind read alike however they are fetched, a read given up half-way leaves
// the connection free, several reads of one snapshot, and several selections chained into one.
#include "chained_rows.h"
#include "csa/serverdb/sql_query.h"
#include "csa/serverdb/transaction.h"
#include "native_rows.h"
#include "read_snapshot.h"
#include "test_database.h"

#include <QTest>

using csa::methods::ChainedRows;
using csa::methods::NativeRows;
using csa::methods::parseTimestampMs;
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

// A row of VAL: a date-time, a double, a text and bytes, each possibly NULL, with the values they read as.
struct StoredValues {
    const char* stamp;
    std::optional<double> number;
    const char* text;
    std::optional<QByteArray> bytes;
};

const StoredValues kValues[] = {
    {"2024-02-29 13:45:10.250", 1.5, "ação", QByteArray("\0\x01\xff'\\", 5)},
    {"1999-12-31 23:59:59.999", -0.25, "", QByteArray(1, '\0')}, // a millisecond before the year 2000
    {"0001-01-01 00:00:00.000", 1e20, "x", QByteArray("a")},
    {"9999-12-31 23:59:59.999", 0, "O'Neil", QByteArray("\\x00")},
    {nullptr, std::nullopt, nullptr, std::nullopt},
};

qint64 stampMs(const char* stamp) {
    QDateTime time =
        QDateTime::fromString(QString::fromLatin1(stamp), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    time.setTimeSpec(Qt::UTC);
    return time.toMSecsSinceEpoch();
}

// VAL holding kValues in the order of N.
void createValues(const QSqlDatabase& db) {
    csa::serverdb::runStatement(db,
                                QStringLiteral("CREATE TABLE VAL (N INTEGER PRIMARY KEY, TS TIMESTAMP(3), "
                                               "D DOUBLE PRECISION, T VARCHAR(20), B BYTEA)"));
    int n = 0;
    for (const StoredValues& stored : kValues) {
        csa::serverdb::runQuery(
            db, QStringLiteral("INSERT INTO VAL (N, TS, D, T, B) VALUES (?, ?, ?, ?, ?)"),
            {++n,
             stored.stamp ? QVariant(QString::fromLatin1(stored.stamp))
                          : QVariant(QMetaType::fromType<QString>()),
             stored.number ? QVariant(*stored.number) : QVariant(QMetaType::fromType<double>()),
             stored.text ? QVariant(QString::fromUtf8(stored.text))
                         : QVariant(QMetaType::fromType<QString>()),
             stored.bytes ? QVariant(*stored.bytes) : QVariant(QMetaType::fromType<QByteArray>())});
    }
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

    // Each kind of value reads the same in a short read, a long one and a chain of them, whether the long
    // read can fetch its columns in binary (only these kinds) or not (with an integer among them).
    void valuesOfEveryKind_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<int>("read");
        for (const QString& backend : {QStringLiteral("sqlite"), QStringLiteral("postgresql")}) {
            for (const QString& columns : {QStringLiteral("TS, D, T, B"), QStringLiteral("TS, D, T, B, N")}) {
                for (const auto& [name, read] :
                     {std::pair{"short", 0}, std::pair{"long", 1}, std::pair{"chained", 2}}) {
                    const QByteArray row =
                        QStringLiteral("%1: %2, %3").arg(backend, columns, QLatin1String(name)).toUtf8();
                    QTest::newRow(row.constData()) << backend << columns << read;
                }
            }
        }
    }
    void valuesOfEveryKind() {
        FETCH_BACKEND(backend);
        QFETCH(QString, columns);
        QFETCH(int, read);
        const TestDatabase database(backend);
        createValues(database.db());
        const QString sql =
            QStringLiteral("SELECT %1 FROM VAL WHERE N >= ? AND N < ? ORDER BY N").arg(columns);
        const auto open = [&](int from, int to, RowVolume volume) {
            return NativeRows::open(database.db(), sql, {from, to}, volume);
        };
        const int end = int(std::size(kValues)) + 1;
        std::unique_ptr<NativeRows> rows;
        if (read == 2)
            rows = std::make_unique<ChainedRows>(QList<ChainedRows::Open>{
                [&] { return open(1, 3, RowVolume::Few); }, [&] { return open(3, end, RowVolume::Many); }});
        else
            rows = open(1, end, read == 0 ? RowVolume::Few : RowVolume::Many);
        for (const StoredValues& stored : kValues) {
            QVERIFY(rows->next());
            QCOMPARE(rows->isNull(0), !stored.stamp);
            const std::optional<qint64> ms =
                stored.stamp ? std::optional(stampMs(stored.stamp)) : std::nullopt;
            QCOMPARE(rows->wallMs(0), ms);
            QCOMPARE(rows->dateTime(0), ms ? QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC) : QDateTime());
            QCOMPARE(parseTimestampMs(rows->text(0)), ms);
            QCOMPARE(rows->isNull(1), !stored.number);
            if (stored.number) {
                QCOMPARE(rows->number(1), *stored.number);
                QCOMPARE(rows->text(1).toDouble(), *stored.number);
            }
            QCOMPARE(rows->isNull(2), !stored.text);
            QCOMPARE(rows->string(2), QString::fromUtf8(stored.text));
            QCOMPARE(rows->isNull(3), !stored.bytes);
            QCOMPARE(rows->bytes(3), stored.bytes.value_or(QByteArray()));
        }
        QVERIFY(!rows->next());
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

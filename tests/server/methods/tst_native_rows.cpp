// Long reads straight from the database handles: every row in order across the batches they are
// fetched in, and a read given up half-way leaves the connection free.
#include "csa/serverdb/sql_query.h"
#include "csa/serverdb/transaction.h"
#include "native_rows.h"
#include "test_database.h"

#include <QTest>

using csa::methods::NativeRows;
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
};

QTEST_GUILESS_MAIN(NativeRowsTest)
#include "tst_native_rows.moc"

#include "csa/methods/server_connection.h"
#include "csa/serverdb/sql_query.h"
#include "test_database.h"
#include "write_transaction.h"

#include <QFileInfo>
#include <QTest>

using csa::serverdb::Backend;

namespace {

constexpr int kPagesPerCommit = 100;
constexpr int kCommits = 30; // three times the pages after which SQLite copies its log back

qint64 logBytes(const TestDatabase& database) {
    return QFileInfo(database.settings().sqlitePath + QStringLiteral("-wal")).size();
}

} // namespace

class WriteTransactionTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The log of a server connection is still copied back once full, whether the commits that fill
    // it are those of write transactions (the copy comes after their turn) or plain statements: the
    // log then starts over instead of growing with every commit.
    void fullLogIsCopiedBack_data() {
        QTest::addColumn<bool>("inWriteTransactions");
        QTest::newRow("write transactions") << true;
        QTest::newRow("plain statements") << false;
    }
    void fullLogIsCopiedBack() {
        QFETCH(bool, inWriteTransactions);
        const TestDatabase database(Backend::Sqlite);
        csa::serverdb::runStatement(database.db(), QStringLiteral("CREATE TABLE BLOBS (DATA BLOB)"));
        const csa::methods::ServerConnection connection(database.settings(), [] { return QDateTime(); });
        QSqlQuery pageSize = csa::serverdb::runQuery(connection.db(), QStringLiteral("PRAGMA page_size"));
        QVERIFY(pageSize.next());
        const qint64 page = pageSize.value(0).toLongLong();
        const QByteArray data(kPagesPerCommit * page, 'x');
        const QString insert = QStringLiteral("INSERT INTO BLOBS (DATA) VALUES (?)");
        for (int i = 0; i < kCommits; ++i) {
            if (inWriteTransactions) {
                csa::methods::WriteTransaction transaction(connection.db());
                csa::serverdb::runQuery(connection.db(), insert, {data});
                transaction.commit();
            } else {
                csa::serverdb::runQuery(connection.db(), insert, {data});
            }
        }
        QVERIFY2(logBytes(database) < kCommits * kPagesPerCommit / 2 * page,
                 qPrintable(QStringLiteral("log of %1 bytes").arg(logBytes(database))));
    }
};

QTEST_GUILESS_MAIN(WriteTransactionTest)
#include "tst_write_transaction.moc"

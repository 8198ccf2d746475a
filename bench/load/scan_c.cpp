/*
 * Runs the list's statement straight through sqlite3 or libpq and feeds every column of every row
 * to a checksum. Both scans convert the statement and its values before the clock starts, then
 * time the work from handing over the statement to the last row. The factory picks the scan by
 * backend, and each scan holds its own connection until it is destroyed. elapsedMs is written only
 * when a scan succeeds.
 */
#include "scan_c.h"

#include "c_reads.h"
#include "csa/data/errors.h"

#include <QElapsedTimer>

namespace csa::bench {

namespace {

class SqliteScan : public CScan {
public:
    explicit SqliteScan(const QString& path) {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw Error(QStringLiteral("sqlite3_open_v2: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
    }
    ~SqliteScan() override { sqlite3_close_v2(m_db); }
    SqliteScan(const SqliteScan&) = delete;
    SqliteScan& operator=(const SqliteScan&) = delete;

    QString name() const override { return QStringLiteral("sqlite3_step"); }

    qint64 scan(const ListSelect& select, double& elapsedMs) override {
        const QByteArray sql = select.sql.toUtf8();
        // Has to outlive the statement: SQLITE_STATIC makes SQLite use these bytes in place
        // without copying them.
        const QByteArrayList values = select.texts();
        QElapsedTimer timer;
        timer.start();
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            throw Error(
                QStringLiteral("sqlite3_prepare_v2: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
        // SQLite numbers parameters from 1, the list from 0.
        for (int i = 0; i < values.size(); ++i)
            sqlite3_bind_text(statement, i + 1, values[i].constData(), int(values[i].size()), SQLITE_STATIC);
        Checksum checksum;
        qint64 rows = 0;
        int step = SQLITE_ROW;
        // The loop also ends on an error, so the last code is kept and checked against SQLITE_DONE
        // afterwards.
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            ++rows;
            for (int column = 0; column < kListColumnCount; ++column)
                checksum.addColumn(statement, column);
        }
        // Comes before the check, so the statement is released on a failed step as well.
        sqlite3_finalize(statement);
        if (step != SQLITE_DONE)
            throw Error(QStringLiteral("sqlite3_step: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
        elapsedMs = double(timer.nsecsElapsed()) / 1e6;
        // Keeps the sum beyond the loop, so that the column reads have a result that is stored.
        m_sink = checksum.sum;
        return rows;
    }

private:
    sqlite3* m_db = nullptr;
    quint64 m_sink = 0;
};

class LibpqScan : public CScan {
public:
    explicit LibpqScan(const serverdb::DatabaseSettings& database)
        : m_conn(connectLibpq(database)) {}
    ~LibpqScan() override { PQfinish(m_conn); }
    LibpqScan(const LibpqScan&) = delete;
    LibpqScan& operator=(const LibpqScan&) = delete;

    QString name() const override { return QStringLiteral("libpq"); }

    qint64 scan(const ListSelect& select, double& elapsedMs) override {
        const QByteArray sql = select.numberedSql.toUtf8();
        const QByteArrayList texts = select.texts();
        // Holds bare pointers into texts, which has to stay alive and unchanged until the query is
        // sent. Each value is passed as a NUL-terminated string.
        QList<const char*> values;
        for (const QByteArray& text : texts)
            values.append(text.constData());
        QElapsedTimer timer;
        timer.start();
        // The null arrays leave the parameter types to the server and mark the values as text; the
        // final 0 asks for text results. Single-row mode has to be set right after sending, before
        // the first PQgetResult, or libpq would collect the whole result in memory.
        if (!PQsendQueryParams(m_conn, sql.constData(), int(values.size()), nullptr, values.constData(),
                               nullptr, nullptr, 0) ||
            !PQsetSingleRowMode(m_conn))
            throw Error(libpqError(m_conn));
        Checksum checksum;
        qint64 rows = 0;
        QString failure;
        // libpq needs PQgetResult called until it returns null before the connection takes another
        // query. A failure is therefore remembered and thrown only after the loop, with each
        // result cleared on the way.
        while (PGresult* result = PQgetResult(m_conn)) {
            const ExecStatusType status = PQresultStatus(result);
            if (status == PGRES_SINGLE_TUPLE) {
                ++rows;
                for (int column = 0; column < kListColumnCount; ++column)
                    checksum.addValue(result, column);
            } else if (status != PGRES_TUPLES_OK) {
                // PGRES_TUPLES_OK is no failure here: in single-row mode it arrives with no rows,
                // after the last one.
                failure = QString::fromUtf8(PQresultErrorMessage(result));
            }
            PQclear(result);
        }
        if (!failure.isEmpty())
            throw Error(QStringLiteral("libpq: %1").arg(failure));
        elapsedMs = double(timer.nsecsElapsed()) / 1e6;
        m_sink = checksum.sum;
        return rows;
    }

private:
    PGconn* m_conn = nullptr;
    quint64 m_sink = 0;
};

} // namespace

std::unique_ptr<CScan> CScan::open(const serverdb::DatabaseSettings& database) {
    // Every backend other than SQLite goes to libpq.
    if (database.backend == serverdb::Backend::Sqlite)
        return std::make_unique<SqliteScan>(database.sqlitePath);
    return std::make_unique<LibpqScan>(database);
}

} // namespace csa::bench

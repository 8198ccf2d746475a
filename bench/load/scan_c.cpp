#include "scan_c.h"

#include "csa/data/errors.h"

#include <QElapsedTimer>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace csa::bench {

namespace {

// Folds every value read into one number, so that no read can be optimised away.
struct Checksum {
    quint64 sum = 0;
    void add(quint64 value) { sum = sum * 31 + value; }
};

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
        const QByteArrayList values = select.texts();
        QElapsedTimer timer;
        timer.start();
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            throw Error(
                QStringLiteral("sqlite3_prepare_v2: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
        for (int i = 0; i < values.size(); ++i)
            sqlite3_bind_text(statement, i + 1, values[i].constData(), int(values[i].size()), SQLITE_STATIC);
        Checksum checksum;
        qint64 rows = 0;
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            ++rows;
            for (int column = 0; column < kListColumnCount; ++column)
                checksum.add(columnValue(statement, column));
        }
        sqlite3_finalize(statement);
        if (step != SQLITE_DONE)
            throw Error(QStringLiteral("sqlite3_step: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
        elapsedMs = double(timer.nsecsElapsed()) / 1e6;
        m_sink = checksum.sum;
        return rows;
    }

private:
    static quint64 columnValue(sqlite3_stmt* statement, int column) {
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return quint64(sqlite3_column_int64(statement, column));
        case SQLITE_FLOAT:
            return quint64(sqlite3_column_double(statement, column));
        case SQLITE_TEXT: {
            const unsigned char* text = sqlite3_column_text(statement, column);
            return quint64(sqlite3_column_bytes(statement, column)) + (text ? text[0] : 0);
        }
        default:
            return 0;
        }
    }

    sqlite3* m_db = nullptr;
    quint64 m_sink = 0;
};

class LibpqScan : public CScan {
public:
    explicit LibpqScan(const serverdb::DatabaseSettings& database) {
        const QByteArray host = database.host.toUtf8();
        const QByteArray port = QByteArray::number(database.port);
        const QByteArray name = database.databaseName.toUtf8();
        const QByteArray user = database.user.toUtf8();
        const char* keys[] = {"host", "port", "dbname", "user", nullptr};
        const char* values[] = {host.constData(), port.constData(), name.constData(), user.constData(),
                                nullptr};
        m_conn = PQconnectdbParams(keys, values, 0);
        if (PQstatus(m_conn) != CONNECTION_OK)
            throw Error(QStringLiteral("libpq: %1").arg(QString::fromUtf8(PQerrorMessage(m_conn))));
    }
    ~LibpqScan() override { PQfinish(m_conn); }
    LibpqScan(const LibpqScan&) = delete;
    LibpqScan& operator=(const LibpqScan&) = delete;

    QString name() const override { return QStringLiteral("libpq"); }

    qint64 scan(const ListSelect& select, double& elapsedMs) override {
        const QByteArray sql = select.numberedSql.toUtf8();
        const QByteArrayList texts = select.texts();
        QList<const char*> values;
        for (const QByteArray& text : texts)
            values.append(text.constData());
        QElapsedTimer timer;
        timer.start();
        if (!PQsendQueryParams(m_conn, sql.constData(), int(values.size()), nullptr, values.constData(),
                               nullptr, nullptr, 0) ||
            !PQsetSingleRowMode(m_conn))
            throw Error(QStringLiteral("libpq: %1").arg(QString::fromUtf8(PQerrorMessage(m_conn))));
        Checksum checksum;
        qint64 rows = 0;
        QString failure;
        while (PGresult* result = PQgetResult(m_conn)) {
            const ExecStatusType status = PQresultStatus(result);
            if (status == PGRES_SINGLE_TUPLE) {
                ++rows;
                for (int column = 0; column < kListColumnCount; ++column) {
                    if (!PQgetisnull(result, 0, column))
                        checksum.add(quint64(PQgetlength(result, 0, column)) +
                                     quint64(quint8(PQgetvalue(result, 0, column)[0])));
                }
            } else if (status != PGRES_TUPLES_OK) {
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
    if (database.backend == serverdb::Backend::Sqlite)
        return std::make_unique<SqliteScan>(database.sqlitePath);
    return std::make_unique<LibpqScan>(database);
}

} // namespace csa::bench

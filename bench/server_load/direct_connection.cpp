/*
 * Runs SQL on SQLite or PostgreSQL through their C interfaces behind one common class, so that a
 * caller need not know which it has. DirectConnection::open picks the class by backend. Its run
 * method binds text or null, feeds every value of every row into a checksum, hands the row to the
 * visitor and returns a row count. DirectTransaction is built on run alone: it begins in the
 * constructor and rolls back in the destructor unless commit went through.
 */
#include "direct_connection.h"

#include "c_reads.h"
#include "csa/data/errors.h"

namespace {

// Borrows the statement and shows the row it currently stands on, so one object serves all steps.
// A text view lasts only until the next step; use value() to keep a copy.
class SqliteRow : public DirectRow {
public:
    explicit SqliteRow(sqlite3_stmt* statement)
        : m_statement(statement) {}
    int columnCount() const override { return sqlite3_column_count(m_statement); }
    bool isNull(int column) const override { return sqlite3_column_type(m_statement, column) == SQLITE_NULL; }
    QByteArrayView text(int column) const override {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
        // The length is asked for after the text, so it is the byte count of the UTF-8 form just
        // fetched. A null column gives a null pointer and length 0.
        return {text, text ? sqlite3_column_bytes(m_statement, column) : 0};
    }

private:
    sqlite3_stmt* m_statement;
};

class SqliteConnection : public DirectConnection {
public:
    explicit SqliteConnection(const csa::serverdb::DatabaseSettings& settings) {
        // Opened without the create flag, so a wrong path fails instead of leaving a new, empty
        // database.
        if (sqlite3_open_v2(settings.sqlitePath.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK)
            fail("sqlite3_open_v2");
        // Set before the first statement, so that a lock held by another connection is waited for
        // from then on.
        sqlite3_busy_timeout(m_db, settings.busyTimeoutMs);
        // SQLite keeps this setting per connection and not in the file, so it has to be repeated
        // for each one.
        run("PRAGMA foreign_keys = ON", {}, {});
        run("PRAGMA synchronous = NORMAL", {}, {});
    }
    ~SqliteConnection() override { sqlite3_close_v2(m_db); }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // With a plain BEGIN the transaction would start as a reader, and its later update could be
    // refused when another writer got in between.
    QByteArray beginWrite() const override { return "BEGIN IMMEDIATE"; }

    qint64 run(const QByteArray& sql, const DirectValues& values, const RowVisitor& visit) override {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
            fail("sqlite3_prepare_v2");
        // Parameters count from 1, the list from 0. SQLITE_STATIC makes no copy, which works
        // because the caller's values outlive the stepping below. An empty text is bound as text,
        // not as null.
        for (int i = 0; i < values.size(); ++i) {
            if (values[i])
                sqlite3_bind_text(statement, i + 1, values[i]->constData(), int(values[i]->size()),
                                  SQLITE_STATIC);
            else
                sqlite3_bind_null(statement, i + 1);
        }
        const int columns = sqlite3_column_count(statement);
        const SqliteRow row(statement);
        qint64 rows = 0;
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
            ++rows;
            for (int column = 0; column < columns; ++column)
                m_checksum.addColumn(statement, column);
            if (visit)
                visit(row);
        }
        // Finalised before the outcome is tested, so a failed step releases its statement too.
        sqlite3_finalize(statement);
        if (step != SQLITE_DONE)
            fail("sqlite3_step");
        // A query that found nothing returns 0 because it has columns. For BEGIN or COMMIT,
        // sqlite3_changes still tells of the last write, so their result means nothing.
        return columns > 0 ? rows : sqlite3_changes(m_db);
    }

private:
    // Reads the connection's latest error, so it must be called before another SQLite call
    // replaces the message.
    [[noreturn]] void fail(const char* what) const {
        throw csa::Error(
            QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromUtf8(sqlite3_errmsg(m_db))));
    }

    sqlite3* m_db = nullptr;
    csa::bench::Checksum m_checksum;
};

// In single-row mode each result holds one row, hence the fixed row index 0. The view ends when
// run clears the result.
class PostgresRow : public DirectRow {
public:
    explicit PostgresRow(const PGresult* result)
        : m_result(result) {}
    int columnCount() const override { return PQnfields(m_result); }
    bool isNull(int column) const override { return PQgetisnull(m_result, 0, column); }
    QByteArrayView text(int column) const override {
        return {PQgetvalue(m_result, 0, column), PQgetlength(m_result, 0, column)};
    }

private:
    const PGresult* m_result;
};

// "?" placeholders numbered for libpq ("$1", "$2", ...); the statements hold no "?" in literals.
QByteArray numbered(const QByteArray& sql) {
    QByteArray text;
    int number = 0;
    for (const char c : sql) {
        if (c == '?')
            text += '$' + QByteArray::number(++number);
        else
            text += c;
    }
    return text;
}

class PostgresConnection : public DirectConnection {
public:
    explicit PostgresConnection(const csa::serverdb::DatabaseSettings& settings)
        : m_conn(csa::bench::connectLibpq(settings)) {}
    ~PostgresConnection() override { PQfinish(m_conn); }
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    QByteArray beginWrite() const override { return "BEGIN"; }

    qint64 run(const QByteArray& sql, const DirectValues& values, const RowVisitor& visit) override {
        // Holds pointers into the values, with a null pointer for SQL null. No lengths are passed:
        // libpq reads text parameters up to the terminating zero, which QByteArray supplies.
        QList<const char*> texts;
        for (const DirectValue& value : values)
            texts.append(value ? value->constData() : nullptr);
        // Single-row mode has to be chosen right after sending and before the first result. Rows
        // then arrive one by one, as with sqlite3_step, and are not gathered in memory first.
        if (!PQsendQueryParams(m_conn, numbered(sql).constData(), int(texts.size()), nullptr,
                               texts.constData(), nullptr, nullptr, 0) ||
            !PQsetSingleRowMode(m_conn))
            throw csa::Error(csa::bench::libpqError(m_conn));
        qint64 rows = 0;
        qint64 changed = 0;
        QString failure;
        // Results must be fetched until null before the connection takes another statement. An
        // error is therefore kept and thrown only after the loop.
        while (PGresult* result = PQgetResult(m_conn)) {
            const ExecStatusType status = PQresultStatus(result);
            if (status == PGRES_SINGLE_TUPLE) {
                ++rows;
                for (int column = 0; column < PQnfields(result); ++column)
                    m_checksum.addValue(result, column);
                if (visit)
                    visit(PostgresRow(result));
            } else if (status == PGRES_COMMAND_OK) {
                // The count is an empty text for statements such as BEGIN, which converts to 0.
                changed = QByteArray(PQcmdTuples(result)).toLongLong();
            } else if (status != PGRES_TUPLES_OK) {
                failure = QString::fromUtf8(PQresultErrorMessage(result));
            }
            PQclear(result);
        }
        if (!failure.isEmpty())
            throw csa::Error(QStringLiteral("libpq: %1").arg(failure));
        // The rows of a query end with an empty PGRES_TUPLES_OK result, which adds nothing, so a
        // query without rows returns 0.
        return rows > 0 ? rows : changed;
    }

private:
    PGconn* m_conn = nullptr;
    csa::bench::Checksum m_checksum;
};

} // namespace

// Keeps null apart from empty text, which text() alone does not, and copies the bytes so that they
// outlive the row.
DirectValue DirectRow::value(int column) const {
    if (isNull(column))
        return std::nullopt;
    return text(column).toByteArray();
}

std::unique_ptr<DirectConnection> DirectConnection::open(const csa::serverdb::DatabaseSettings& settings) {
    if (settings.backend == csa::serverdb::Backend::Sqlite)
        return std::make_unique<SqliteConnection>(settings);
    return std::make_unique<PostgresConnection>(settings);
}

// If this statement throws, the object was never built and its destructor does not run, so no
// rollback is sent for a transaction that did not begin.
DirectTransaction::DirectTransaction(DirectConnection& db)
    : m_db(db) {
    m_db.run(m_db.beginWrite(), {});
}

DirectTransaction::~DirectTransaction() {
    if (!m_open)
        return;
    // An exception must not leave a destructor, least of all while another one is unwinding the
    // stack.
    try {
        m_db.run("ROLLBACK", {});
    } catch (const csa::Error&) {
        // the connection is failing already; the error that ended the transaction is being reported
    }
}

void DirectTransaction::commit() {
    m_db.run("COMMIT", {});
    // Cleared only after COMMIT succeeded; if it throws, the destructor still sends a rollback.
    m_open = false;
}

/*
 * Reads the rows of one SQL statement directly through the SQLite C interface. The constructor
 * prepares the statement and binds the values, next() steps to a row, and the column methods then
 * read that row, so they are valid only after next() has returned true. The connection is borrowed
 * and must outlive the reader.
 */
#include "csa/serverdb/database_error.h"
#include "native_rows_backends.h"

#include <sqlite3.h>

namespace csa::methods {

namespace {

// The message belongs to the latest call on the connection, so fail has to come right after the
// call that failed.
[[noreturn]] void fail(sqlite3* db) {
    throw serverdb::DatabaseError(QStringLiteral("Falha no banco de dados: ") +
                                  QString::fromUtf8(sqlite3_errmsg(db)));
}

class SqliteRows : public NativeRows {
public:
    SqliteRows(sqlite3* db, const QString& sql, const QVariantList& values)
        : m_db(db) {
        const QByteArray text = sql.toUtf8();
        sqlite3_stmt* statement = nullptr;
        const int prepared =
            sqlite3_prepare_v2(m_db, text.constData(), int(text.size()), &statement, nullptr);
        // Handed over before the check, so the statement is finalized even when the constructor
        // throws; after a failed prepare it is null, which sqlite3_finalize accepts.
        m_statement.reset(statement);
        if (prepared != SQLITE_OK)
            fail(m_db);
        for (int i = 0; i < values.size(); ++i) {
            const std::optional<QByteArray> value = boundText(values[i]);
            // Parameters count from 1, columns from 0. SQLITE_TRANSIENT makes SQLite copy the
            // text, since value ends with this pass of the loop.
            const int bound = value ? sqlite3_bind_text(m_statement.get(), i + 1, value->constData(),
                                                        int(value->size()), SQLITE_TRANSIENT)
                                    : sqlite3_bind_null(m_statement.get(), i + 1);
            if (bound != SQLITE_OK)
                fail(m_db);
        }
    }

    bool next() override {
        if (m_done)
            return false; // stepping on would run the statement again
        const int step = sqlite3_step(m_statement.get());
        if (step == SQLITE_ROW)
            return true;
        // Set before the error check, so a call after a failure returns false.
        m_done = true;
        if (step != SQLITE_DONE)
            fail(m_db);
        return false;
    }
    bool isNull(int column) const override {
        // Ask this before reading the column: SQLite leaves the type undefined once a read has
        // converted the value.
        return sqlite3_column_type(m_statement.get(), column) == SQLITE_NULL;
    }
    QByteArrayView text(int column) const override {
        // The text is fetched before its length, because fetching may convert the value and change
        // the byte count. The view points into SQLite's memory and ends with the next step.
        const auto* data = sqlite3_column_text(m_statement.get(), column);
        return QByteArrayView(reinterpret_cast<const char*>(data),
                              sqlite3_column_bytes(m_statement.get(), column));
    }
    double number(int column) const override { return sqlite3_column_double(m_statement.get(), column); }
    QByteArray bytes(int column) const override {
        const void* data = sqlite3_column_blob(m_statement.get(), column);
        // Copies the bytes, so the result outlives the row.
        return QByteArray(static_cast<const char*>(data), sqlite3_column_bytes(m_statement.get(), column));
    }

private:
    sqlite3* m_db;
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
    };
    std::unique_ptr<sqlite3_stmt, Finalize> m_statement;
    bool m_done = false;
};

} // namespace

std::unique_ptr<NativeRows> openSqliteRows(sqlite3* db, const QString& sql, const QVariantList& values) {
    if (!db)
        throw serverdb::DatabaseError(QStringLiteral("Conexão SQLite indisponível."));
    return std::make_unique<SqliteRows>(db, sql, values);
}

} // namespace csa::methods

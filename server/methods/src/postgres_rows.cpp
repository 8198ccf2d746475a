#include "csa/serverdb/database_error.h"
#include "native_rows_backends.h"

#include <libpq-fe.h>

namespace csa::methods {

namespace {

[[noreturn]] void fail(const QString& message) {
    throw serverdb::DatabaseError(QStringLiteral("Falha no banco de dados: ") + message.trimmed());
}

// QtSql's "?" placeholders as PostgreSQL's $1, $2, ... (quoted literals are left alone).
QByteArray numberedPlaceholders(const QString& sql) {
    const QByteArray utf8 = sql.toUtf8();
    QByteArray text;
    text.reserve(utf8.size() + 16);
    int next = 0;
    bool quoted = false;
    for (const char c : utf8) {
        if (c == '\'')
            quoted = !quoted;
        if (c == '?' && !quoted)
            text += '$' + QByteArray::number(++next);
        else
            text += c;
    }
    return text;
}

struct ClearResult {
    void operator()(PGresult* result) const { PQclear(result); }
};
using Result = std::unique_ptr<PGresult, ClearResult>;

// The values bound to a statement, as the text pointers libpq takes.
class BoundTexts {
public:
    explicit BoundTexts(const QVariantList& values) {
        for (const QVariant& value : values)
            m_texts.append(boundText(value));
        for (const std::optional<QByteArray>& text : m_texts)
            m_pointers.append(text ? text->constData() : nullptr);
    }
    int count() const { return int(m_pointers.size()); }
    const char* const* pointers() const { return m_pointers.constData(); }

private:
    QList<std::optional<QByteArray>> m_texts;
    QList<const char*> m_pointers;
};

Result expect(PGconn* connection, PGresult* result, ExecStatusType status) {
    Result checked(result);
    if (!checked || PQresultStatus(checked.get()) != status)
        fail(QString::fromUtf8(checked ? PQresultErrorMessage(checked.get()) : PQerrorMessage(connection)));
    return checked;
}

// The values of the current row of a result.
class PostgresValues : public NativeRows {
public:
    bool isNull(int column) const override { return PQgetisnull(m_result.get(), m_row, column); }
    QByteArrayView text(int column) const override {
        return QByteArrayView(PQgetvalue(m_result.get(), m_row, column),
                              PQgetlength(m_result.get(), m_row, column));
    }
    double number(int column) const override { return text(column).toDouble(); }
    // bytea in either of its text output forms (hex, or the escape form that the Qt driver asks for).
    QByteArray bytes(int column) const override {
        size_t length = 0;
        const std::unique_ptr<unsigned char, decltype(&PQfreemem)> data(
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(m_result.get(), m_row, column)),
                            &length),
            &PQfreemem);
        if (!data)
            fail(QStringLiteral("valor binário ilegível."));
        return QByteArray(reinterpret_cast<const char*>(data.get()), qsizetype(length));
    }

protected:
    Result m_result;
    int m_row = 0;
};

// A few rows, one at a time (libpq's single-row mode): one round trip.
class PostgresRows : public PostgresValues {
public:
    PostgresRows(PGconn* connection, const QString& sql, const QVariantList& values)
        : m_connection(connection) {
        const BoundTexts bound(values);
        const QByteArray statement = numberedPlaceholders(sql);
        if (!PQsendQueryParams(m_connection, statement.constData(), bound.count(), nullptr, bound.pointers(),
                               nullptr, nullptr, 0))
            fail(QString::fromUtf8(PQerrorMessage(m_connection)));
        m_pending = true;
        if (!PQsetSingleRowMode(m_connection)) {
            finish();
            fail(QStringLiteral("modo de leitura linha a linha recusado."));
        }
    }
    ~PostgresRows() override { finish(); }
    PostgresRows(const PostgresRows&) = delete;
    PostgresRows& operator=(const PostgresRows&) = delete;

    bool next() override {
        if (!m_pending)
            return false;
        m_result.reset(PQgetResult(m_connection));
        const ExecStatusType status = m_result ? PQresultStatus(m_result.get()) : PGRES_TUPLES_OK;
        if (status == PGRES_SINGLE_TUPLE)
            return true;
        const QString error =
            status == PGRES_TUPLES_OK ? QString() : QString::fromUtf8(PQresultErrorMessage(m_result.get()));
        m_result.reset();
        finish();
        if (!error.isEmpty())
            fail(error);
        return false;
    }

private:
    // Reads whatever the statement still has to say, so the connection is free for the next one.
    void finish() {
        while (m_pending) {
            Result rest(PQgetResult(m_connection));
            m_pending = rest != nullptr;
        }
    }

    PGconn* m_connection;
    bool m_pending = false;
};

// The transaction that holds the cursor of a long read: its own, unless the caller's is open. The cursor
// is planned for reading every row, as the plain statement would be (the setting lasts until the
// transaction ends). Ending it rolls its own transaction back (it only read), or closes the cursor in the
// caller's.
class CursorScope {
public:
    explicit CursorScope(PGconn* connection)
        : m_connection(connection)
        , m_own(PQtransactionStatus(connection) == PQTRANS_IDLE) {
        const Result begun(PQexec(m_connection, m_own ? "BEGIN; SET LOCAL cursor_tuple_fraction = 1"
                                                      : "SET LOCAL cursor_tuple_fraction = 1"));
        if (!begun || PQresultStatus(begun.get()) != PGRES_COMMAND_OK) {
            const QString error = QString::fromUtf8(PQerrorMessage(m_connection));
            if (m_own)
                Result(PQexec(m_connection, "ROLLBACK"));
            fail(error);
        }
    }
    ~CursorScope() { Result(PQexec(m_connection, m_own ? "ROLLBACK" : "CLOSE csa_rows")); }
    CursorScope(const CursorScope&) = delete;
    CursorScope& operator=(const CursorScope&) = delete;

private:
    PGconn* m_connection;
    bool m_own;
};

// A long list in batches through a cursor: neither the whole list in memory, nor a result of its own
// for every row (single-row mode copies the column descriptions into each, which costs more than
// reading a wide row). The next batch is asked for before the current one is handed out, so the
// database produces and sends it while the caller writes this one.
class PostgresBatchRows : public PostgresValues {
public:
    PostgresBatchRows(PGconn* connection, const QString& sql, const QVariantList& values)
        : m_connection(connection)
        , m_scope(connection) {
        const BoundTexts bound(values);
        const QByteArray statement = "DECLARE csa_rows NO SCROLL CURSOR FOR " + numberedPlaceholders(sql);
        expect(m_connection,
               PQexecParams(m_connection, statement.constData(), bound.count(), nullptr, bound.pointers(),
                            nullptr, nullptr, 0),
               PGRES_COMMAND_OK);
        askForBatch();
    }
    ~PostgresBatchRows() override { drain(); } // before the scope ends the cursor's transaction
    PostgresBatchRows(const PostgresBatchRows&) = delete;
    PostgresBatchRows& operator=(const PostgresBatchRows&) = delete;

    bool next() override {
        if (++m_row < m_rowCount)
            return true;
        if (!m_asked)
            return false;
        m_result.reset();
        m_result = takeBatch();
        m_rowCount = PQntuples(m_result.get());
        m_row = 0;
        if (m_rowCount == kBatchRows)
            askForBatch();
        return m_rowCount > 0;
    }

private:
    static constexpr int kBatchRows = 1000; // the count in the FETCH

    void askForBatch() {
        if (!PQsendQuery(m_connection, "FETCH FORWARD 1000 FROM csa_rows"))
            fail(QString::fromUtf8(PQerrorMessage(m_connection)));
        m_asked = true;
    }
    Result takeBatch() {
        Result batch(PQgetResult(m_connection));
        drain();
        if (!batch || PQresultStatus(batch.get()) != PGRES_TUPLES_OK)
            fail(QString::fromUtf8(batch ? PQresultErrorMessage(batch.get()) : PQerrorMessage(m_connection)));
        return batch;
    }
    // Reads whatever the last FETCH still has to say, so the connection is free for the next statement.
    void drain() {
        while (m_asked)
            m_asked = Result(PQgetResult(m_connection)) != nullptr;
    }

    PGconn* m_connection;
    CursorScope m_scope;
    int m_rowCount = 0;
    bool m_asked = false; // a FETCH was sent and its results are not all read
};

} // namespace

std::unique_ptr<NativeRows> openPostgresRows(pg_conn* connection, const QString& sql,
                                             const QVariantList& values, RowVolume volume) {
    if (!connection)
        throw serverdb::DatabaseError(QStringLiteral("Conexão PostgreSQL indisponível."));
    if (volume == RowVolume::Many)
        return std::make_unique<PostgresBatchRows>(connection, sql, values);
    return std::make_unique<PostgresRows>(connection, sql, values);
}

} // namespace csa::methods

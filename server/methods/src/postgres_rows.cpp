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

// One row at a time (libpq's single-row mode), so a long list never sits whole in the server's memory.
class PostgresRows : public NativeRows {
public:
    PostgresRows(PGconn* connection, const QString& sql, const QVariantList& values)
        : m_connection(connection) {
        QList<std::optional<QByteArray>> texts;
        QList<const char*> pointers;
        for (const QVariant& value : values)
            texts.append(boundText(value));
        for (const std::optional<QByteArray>& text : texts)
            pointers.append(text ? text->constData() : nullptr);
        const QByteArray statement = numberedPlaceholders(sql);
        if (!PQsendQueryParams(m_connection, statement.constData(), int(pointers.size()), nullptr,
                               pointers.constData(), nullptr, nullptr, 0))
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
        m_row.reset(PQgetResult(m_connection));
        const ExecStatusType status = m_row ? PQresultStatus(m_row.get()) : PGRES_TUPLES_OK;
        if (status == PGRES_SINGLE_TUPLE)
            return true;
        const QString error =
            status == PGRES_TUPLES_OK ? QString() : QString::fromUtf8(PQresultErrorMessage(m_row.get()));
        m_row.reset();
        finish();
        if (!error.isEmpty())
            fail(error);
        return false;
    }
    bool isNull(int column) const override { return PQgetisnull(m_row.get(), 0, column); }
    QByteArrayView text(int column) const override {
        return QByteArrayView(PQgetvalue(m_row.get(), 0, column), PQgetlength(m_row.get(), 0, column));
    }
    double number(int column) const override { return text(column).toDouble(); }
    // bytea in either of its text output forms (hex, or the escape form that the Qt driver asks for).
    QByteArray bytes(int column) const override {
        size_t length = 0;
        const std::unique_ptr<unsigned char, decltype(&PQfreemem)> data(
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(m_row.get(), 0, column)),
                            &length),
            &PQfreemem);
        if (!data)
            fail(QStringLiteral("valor binário ilegível."));
        return QByteArray(reinterpret_cast<const char*>(data.get()), qsizetype(length));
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
    Result m_row;
    bool m_pending = false;
};

} // namespace

std::unique_ptr<NativeRows> openPostgresRows(pg_conn* connection, const QString& sql,
                                             const QVariantList& values) {
    if (!connection)
        throw serverdb::DatabaseError(QStringLiteral("Conexão PostgreSQL indisponível."));
    return std::make_unique<PostgresRows>(connection, sql, values);
}

} // namespace csa::methods

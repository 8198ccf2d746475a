#include "csa/serverdb/database_error.h"
#include "native_rows_backends.h"

#include <QDateTime>
#include <QLocale>
#include <QtEndian>
#include <bit>
#include <libpq-fe.h>
#include <limits>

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

// How the values of a column are read: binary results carry text as it is, date-times as microseconds
// since 2000-01-01 and doubles as their bits; text results carry every value as its text.
enum class ColumnForm { Text, Timestamp, Double, Bytes };

// The form of a column of this type in a binary result; nothing for the types read only as text.
std::optional<ColumnForm> binaryForm(Oid type) {
    constexpr Oid kBytea = 17, kName = 19, kText = 25, kFloat8 = 701, kUnknown = 705, kBpchar = 1042,
                  kVarchar = 1043, kTimestamp = 1114;
    switch (type) {
    case kName:
    case kText:
    case kUnknown:
    case kBpchar:
    case kVarchar:
        return ColumnForm::Text;
    case kTimestamp:
        return ColumnForm::Timestamp;
    case kFloat8:
        return ColumnForm::Double;
    case kBytea:
        return ColumnForm::Bytes;
    default:
        return std::nullopt;
    }
}

// Wall-clock milliseconds of a binary timestamp, within the years that its text would parse to.
std::optional<qint64> timestampMs(const char* value) {
    constexpr qint64 kMsFrom1970To2000 = 946'684'800'000;
    constexpr qint64 kFirstMs = -62'135'596'800'000; // 0001-01-01
    constexpr qint64 kEndMs = 253'402'300'800'000;   // 10000-01-01
    const qint64 microseconds = qFromBigEndian<qint64>(value);
    const qint64 ms = microseconds / 1000 - (microseconds % 1000 < 0 ? 1 : 0) + kMsFrom1970To2000;
    if (microseconds == std::numeric_limits<qint64>::min() ||
        microseconds == std::numeric_limits<qint64>::max() || ms < kFirstMs ||
        ms >= kEndMs) // -infinity, infinity, or years the text would not parse
        return std::nullopt;
    return ms;
}

double binaryDouble(const char* value) {
    return std::bit_cast<double>(qFromBigEndian<quint64>(value));
}

// The values of the current row of a result, text or binary.
class PostgresValues : public NativeRows {
public:
    bool isNull(int column) const override { return PQgetisnull(m_result.get(), m_row, column); }
    QByteArrayView text(int column) const override {
        if (m_forms.isEmpty() || m_forms[column] == ColumnForm::Text || m_forms[column] == ColumnForm::Bytes)
            return raw(column);
        if (isNull(column))
            return {};
        QByteArray& text = m_texts[column];
        text = m_forms[column] == ColumnForm::Double ? doubleText(binaryDouble(value(column)))
                                                     : timestampText(value(column));
        return text;
    }
    double number(int column) const override {
        if (!m_forms.isEmpty() && m_forms[column] == ColumnForm::Double)
            return binaryDouble(value(column));
        return raw(column).toDouble();
    }
    // bytea as it is in a binary result, or in either of its text output forms (hex, or the escape form
    // that the Qt driver asks for).
    QByteArray bytes(int column) const override {
        if (!m_forms.isEmpty())
            return raw(column).toByteArray();
        size_t length = 0;
        const std::unique_ptr<unsigned char, decltype(&PQfreemem)> data(
            PQunescapeBytea(reinterpret_cast<const unsigned char*>(value(column)), &length), &PQfreemem);
        if (!data)
            fail(QStringLiteral("valor binário ilegível."));
        return QByteArray(reinterpret_cast<const char*>(data.get()), qsizetype(length));
    }
    std::optional<qint64> wallMs(int column) const override {
        if (m_forms.isEmpty() || m_forms[column] != ColumnForm::Timestamp)
            return NativeRows::wallMs(column);
        if (isNull(column))
            return std::nullopt;
        return timestampMs(value(column));
    }

protected:
    // Binary results from now on, the columns read in these forms.
    void readBinary(QList<ColumnForm> forms) {
        m_forms = std::move(forms);
        m_texts.resize(m_forms.size());
    }

    Result m_result;
    int m_row = 0;

private:
    const char* value(int column) const { return PQgetvalue(m_result.get(), m_row, column); }
    QByteArrayView raw(int column) const {
        return QByteArrayView(value(column), PQgetlength(m_result.get(), m_row, column));
    }

    static QByteArray doubleText(double value) {
        return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    }
    // ISO text, which parses back to the same value; "infinity" for one that is no date-time.
    static QByteArray timestampText(const char* value) {
        const std::optional<qint64> ms = timestampMs(value);
        return ms ? QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC)
                        .toString(u"yyyy-MM-dd HH:mm:ss.zzz")
                        .toLatin1()
                  : QByteArray("infinity");
    }

    QList<ColumnForm> m_forms;         // empty: text results
    mutable QList<QByteArray> m_texts; // the text of a binary value, asked for by column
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
// database produces and sends it while the caller writes this one. The batches come in binary when every
// column is of a type read so: the database then neither prints date-times and doubles nor does the
// server parse them, which is most of the work of both on a list's row.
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
        if (std::optional<QList<ColumnForm>> forms = binaryForms()) {
            readBinary(*std::move(forms));
            m_format = kBinary;
        }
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
    static constexpr int kText = 0, kBinary = 1;

    // The form of every column of the cursor, when all of them can be read in binary.
    std::optional<QList<ColumnForm>> binaryForms() const {
        const Result described =
            expect(m_connection, PQdescribePortal(m_connection, "csa_rows"), PGRES_COMMAND_OK);
        QList<ColumnForm> forms;
        for (int column = 0; column < PQnfields(described.get()); ++column) {
            const std::optional<ColumnForm> form = binaryForm(PQftype(described.get(), column));
            if (!form)
                return std::nullopt;
            forms.append(*form);
        }
        return forms;
    }
    void askForBatch() {
        if (!PQsendQueryParams(m_connection, "FETCH FORWARD 1000 FROM csa_rows", 0, nullptr, nullptr, nullptr,
                               nullptr, m_format))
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
    int m_format = kText;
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

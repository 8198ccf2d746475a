/*
 * Buffers rows as one flat list of values and writes them in multi-row INSERT statements. add
 * writes whenever a full batch has gathered, and flush writes the remainder, so callers must flush
 * after the last add. Both flush the parent tables first, and both take their prepared statement
 * from a cache keyed by row count.
 */
#include "csa/serverdb/bulk_insert.h"

#include "csa/serverdb/backend.h"
#include "csa/serverdb/database_error.h"
#include "csa/serverdb/sql_query.h"

#include <QRegularExpression>

namespace csa::serverdb {

namespace {

constexpr int kSqliteValuesPerStatement = 400;
constexpr int kPostgresqlValuesPerStatement = 8000;

int automaticRows(const QSqlDatabase& db, qsizetype columns) {
    const int values =
        backendOf(db) == Backend::Sqlite ? kSqliteValuesPerStatement : kPostgresqlValuesPerStatement;
    // Integer division rounds down: 7 columns give 57 rows on SQLite (400 / 7) and 1142 on
    // PostgreSQL (8000 / 7). The outer max keeps at least one row for very wide tables.
    return std::max(1, values / static_cast<int>(std::max<qsizetype>(1, columns)));
}

// Names are spliced unquoted into the SQL text, since placeholders cannot stand for identifiers.
void checkIdentifier(const QString& name) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
    if (!identifier.match(name).hasMatch())
        throw DatabaseError(QStringLiteral("Nome de tabela ou coluna inválido: %1").arg(name));
}

} // namespace

// automaticRows reads the members because the parameters have been moved from; this relies on m_db
// and m_columns being declared before m_rowsPerStatement.
BulkInserter::BulkInserter(QSqlDatabase db, QString table, QStringList columns, int rowsPerStatement)
    : m_db(std::move(db))
    , m_table(std::move(table))
    , m_columns(std::move(columns))
    , m_rowsPerStatement(rowsPerStatement > 0 ? rowsPerStatement : automaticRows(m_db, m_columns.size())) {
    checkIdentifier(m_table);
    for (const QString& column : m_columns)
        checkIdentifier(column);
}

// Only the pointer is kept, so the parent must outlive its use here. Dependencies must not form a
// cycle, or flush would recurse without end.
void BulkInserter::dependsOn(BulkInserter& parent) {
    m_parents.append(&parent);
}

void BulkInserter::add(const QVariantList& row) {
    if (row.size() != m_columns.size())
        throw DatabaseError(QStringLiteral("%1: %2 valores para %3 colunas.")
                                .arg(m_table)
                                .arg(row.size())
                                .arg(m_columns.size()));
    // Appends the row's values one by one, not as a nested list, so the buffer size counts values:
    // 3 columns and 2 rows per statement make a batch at 6.
    m_pending.append(row);
    if (m_pending.size() >= m_rowsPerStatement * m_columns.size()) {
        for (BulkInserter* parent : m_parents)
            parent->flush();
        QSqlQuery& statement = statementFor(m_rowsPerStatement);
        bindValues(statement, m_pending);
        execQuery(statement);
        m_written += m_rowsPerStatement;
        // Cleared only after execQuery succeeds, so a failed write leaves the rows buffered and
        // uncounted.
        m_pending.clear();
    }
}

void BulkInserter::flush() {
    // Parents are flushed even when nothing is buffered here, and each flushes its own parents in
    // turn.
    for (BulkInserter* parent : m_parents)
        parent->flush();
    if (m_pending.isEmpty())
        return;
    // Divides evenly, because add accepts only rows with one value per column.
    const int rows = static_cast<int>(m_pending.size() / m_columns.size());
    QSqlQuery& statement = statementFor(rows);
    bindValues(statement, m_pending);
    execQuery(statement);
    m_written += rows;
    m_pending.clear();
}

// Prepares a statement once per distinct row count; later additions to a std::map leave returned
// references valid.
QSqlQuery& BulkInserter::statementFor(int rows) {
    auto found = m_statements.find(rows);
    if (found != m_statements.end())
        return found->second;
    const QString placeholders = QLatin1Char('(') %
                                 QStringList(m_columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) %
                                 QLatin1Char(')');
    // Two columns A and B and two rows give `(A,B) VALUES (?,?),(?,?)`, matching the flat order of
    // the buffer.
    const QString sql = QStringLiteral("INSERT INTO ") % m_table % QStringLiteral(" (") %
                        m_columns.join(QLatin1Char(',')) % QStringLiteral(") VALUES ") %
                        QStringList(rows, placeholders).join(QLatin1Char(','));
    return m_statements.emplace(rows, prepareQuery(m_db, sql)).first->second;
}

} // namespace csa::serverdb

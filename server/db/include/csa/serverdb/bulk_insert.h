#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <map>

namespace csa::serverdb {

// Inserts many rows into one table with multi-row INSERT statements of bound values, prepared once.
// Table and column names come from the code and must be plain upper-case identifiers. By default a
// statement carries about as many values as suits the backend: few on SQLite, whose driver looks each
// placeholder up by position in a list, many on PostgreSQL, where each statement is a round trip.
class BulkInserter {
public:
    BulkInserter(QSqlDatabase db, QString table, QStringList columns, int rowsPerStatement = 0);
    BulkInserter(const BulkInserter&) = delete;
    BulkInserter& operator=(const BulkInserter&) = delete;

    // Rows of `parent` are written before rows of this table whenever this one writes (foreign keys).
    void dependsOn(BulkInserter& parent);

    void add(const QVariantList& row); // one value per column, in column order
    void flush();                      // writes the buffered rows; throws DatabaseError

    qint64 rowsWritten() const { return m_written; }
    const QString& table() const { return m_table; }

private:
    QSqlQuery& statementFor(int rows);

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    int m_rowsPerStatement;
    QVariantList m_pending;
    qint64 m_written = 0;
    QList<BulkInserter*> m_parents;
    std::map<int, QSqlQuery> m_statements;
};

} // namespace csa::serverdb

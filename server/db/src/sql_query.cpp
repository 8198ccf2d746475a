/*
 * Runs SQL through Qt and turns failures into exceptions, so callers need not check results.
 * runQuery chains the prepare, bind and execute steps, which can also be used singly to repeat one
 * prepared query.
 */
#include "csa/serverdb/sql_query.h"

#include "csa/serverdb/database_error.h"

#include <QSqlError>

namespace csa::serverdb {

QSqlQuery prepareQuery(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.prepare(sql))
        throwDatabaseError(QStringLiteral("Comando SQL recusado"), query.lastError());
    return query;
}

// Values go to the placeholders by position, so their order must be that of the question marks.
void bindValues(QSqlQuery& query, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
}

void execQuery(QSqlQuery& query) {
    if (!query.exec())
        throwDatabaseError(QStringLiteral("Falha no banco de dados"), query.lastError());
}

QSqlQuery runQuery(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    QSqlQuery query = prepareQuery(db, sql);
    bindValues(query, values);
    execQuery(query);
    return query;
}

// Executes directly, without a prepare step or bound values.
void runStatement(const QSqlDatabase& db, const QString& sql) {
    QSqlQuery query(db);
    if (!query.exec(sql))
        throwDatabaseError(QStringLiteral("Falha no banco de dados"), query.lastError());
}

} // namespace csa::serverdb

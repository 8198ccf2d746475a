#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariantList>

namespace csa::serverdb {

// Prepares a statement; throws DatabaseError when the database refuses it.
QSqlQuery prepareQuery(const QSqlDatabase& db, const QString& sql);

// Binds the values to the statement's placeholders in order.
void bindValues(QSqlQuery& query, const QVariantList& values);

// Runs a prepared statement; throws DatabaseError on failure.
void execQuery(QSqlQuery& query);

// Prepares, binds and runs in one step; the query is returned positioned before its first row.
QSqlQuery runQuery(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// Runs a statement without values (schema, pragmas, transaction control).
void runStatement(const QSqlDatabase& db, const QString& sql);

} // namespace csa::serverdb

#pragma once

#include "csa/data/errors.h"
#include "csa_key.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>

namespace csa::methods {

// Error codes of refused writes.
inline constexpr char kConflict[] = "conflict"; // the row changed since it was read
inline constexpr char kRefused[] = "refused";   // a rule or a right forbids the change

Error conflictError();
Error refusal(const QString& message);

// " FOR UPDATE OF <table>" on PostgreSQL, so that the rows of that table (or alias) read inside a
// transaction stay as read until the commit; nothing on SQLite, whose write transaction already holds
// the whole database.
QString forUpdate(const QSqlDatabase& db, const QString& table);

bool locksRows(const QSqlDatabase& db);

// Whether the query (run with the values) yields a row. Like runWrite(), it runs through the
// connection's kept statements (statement_cache.h): the text must carry placeholders, never values.
bool exists(const QSqlDatabase& db, const QString& sql, const QVariantList& values);

// Runs a write statement and returns how many rows it changed.
int runWrite(const QSqlDatabase& db, const QString& sql, const QVariantList& values);

// The situation of a CSA, its row locked until the transaction ends; refused when the CSA is gone.
QString lockedSituation(const QSqlDatabase& db, const CsaKey& key);

// The authorisations of the signed-on operator, read from their groups when first asked.
class OperatorRights {
public:
    OperatorRights(QSqlDatabase db, QString operatorCode);

    const QString& operatorCode() const { return m_operator; }
    bool holds(const QString& authorisation);
    // Reads the authorisations now (before a write transaction), so that asking for them later reads
    // nothing.
    void readAhead(const QStringList& authorisations);

private:
    QSqlDatabase m_db;
    QString m_operator;
    QHash<QString, bool> m_known;
};

} // namespace csa::methods

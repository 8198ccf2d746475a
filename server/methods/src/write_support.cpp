/*
 * Holds the steps that write methods share: refusing a change, locking a row, running a statement
 * and looking up rights. exists(), runWrite() and lockedSituation() borrow their statement from
 * runKept() and give it back before they return, so no read stays open behind them. A row lock
 * lasts only as long as its transaction, so lockedSituation() belongs inside the one that makes
 * the change.
 */
#include "write_support.h"

#include "csa/serverdb/backend.h"
#include "csa/serverdb/operators.h"
#include "statement_cache.h"

namespace csa::methods {

Error conflictError() {
    return Error(
        QStringLiteral("O registro foi alterado por outro usuário. Atualize a lista e tente novamente."),
        QString::fromLatin1(kConflict));
}

Error refusal(const QString& message) {
    return Error(message, QString::fromLatin1(kRefused));
}

bool locksRows(const QSqlDatabase& db) {
    return serverdb::backendOf(db) == serverdb::Backend::Postgresql;
}

QString forUpdate(const QSqlDatabase& db, const QString& table) {
    return locksRows(db) ? QStringLiteral(" FOR UPDATE OF ") + table : QString();
}

bool exists(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    // The lent statement is a temporary that lives to the end of the full expression, so next()
    // runs before the statement is reset.
    return runKept(db, sql, values)->next();
}

int runWrite(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    return runKept(db, sql, values)->numRowsAffected();
}

QString lockedSituation(const QSqlDatabase& db, const CsaKey& key) {
    const KeptStatement query =
        runKept(db,
                QStringLiteral("SELECT S.IDSITSERVPREST FROM SERVPREST S WHERE ") +
                    key.condition(QStringLiteral("S")) + forUpdate(db, QStringLiteral("S")),
                key.values());
    if (!query->next())
        throw refusal(QStringLiteral("CSA não encontrada. Atualize a lista e tente novamente."));
    return query->value(0).toString();
}

OperatorRights::OperatorRights(QSqlDatabase db, QString operatorCode)
    : m_db(std::move(db))
    , m_operator(std::move(operatorCode)) {}

void OperatorRights::readAhead(const QStringList& authorisations) {
    // The answers are dropped on purpose: holds() is called for what it leaves in m_known.
    for (const QString& authorisation : authorisations)
        holds(authorisation);
}

bool OperatorRights::holds(const QString& authorisation) {
    const auto known = m_known.constFind(authorisation);
    if (known != m_known.cend())
        return *known;
    const bool granted = serverdb::OperatorStore(m_db).hasAuthorisation(m_operator, authorisation);
    // Refusals are remembered like grants, so an object gives the same answer all its life; a
    // change of rights shows only in a new one.
    m_known.insert(authorisation, granted);
    return granted;
}

} // namespace csa::methods

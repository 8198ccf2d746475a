#pragma once

#include "csa/serverdb/password_hash.h"

#include <QSqlDatabase>
#include <QString>

namespace csa::serverdb {

// Operators, their groups and the authorisations of the groups (tables OPERADOR, GRUPOPER, OPERGRUPOP,
// AUTGRUPOP). Operator codes have 1 to 12 characters without surrounding blanks; passwords at least 8.
// Every change throws DatabaseError on refusal.
class OperatorStore {
public:
    explicit OperatorStore(QSqlDatabase db, int passwordIterations = kDefaultPasswordIterations);

    void createOperator(const QString& code, const QString& name, const QString& password);
    void setPassword(const QString& code, const QString& password);
    void setActive(const QString& code, bool active);

    // True only for an existing, active operator whose password matches. An unknown code costs the same
    // derivation as a known one.
    bool verifyPassword(const QString& code, const QString& password) const;

    void createGroup(const QString& group, const QString& name);
    void addToGroup(const QString& code, const QString& group);
    void grant(const QString& group, const QString& authorisation); // "ACSA", "AUDP"

    // The rule of the screen's permission queries: some group of the operator holds the authorisation.
    bool hasAuthorisation(const QString& code, const QString& authorisation) const;
    // Its statement: a row when the operator holds the authorisation (placeholders: operator, authorisation).
    static QString authorisationSelect();

private:
    void checkPassword(const QString& password) const;

    QSqlDatabase m_db;
    int m_iterations;
};

} // namespace csa::serverdb

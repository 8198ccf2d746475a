/*
 * Keeps operators, their groups and the groups' authorisations in the database, and checks
 * passwords at login. Passwords are stored only as a salted hash together with the algorithm and
 * iteration count used, and verifyPassword reads these back to repeat the derivation.
 * Authorisations belong to groups, so an operator holds one only by being a member of a group that
 * was granted it. Input rules and unknown operators are reported as DatabaseError, while a failed
 * login is a plain false.
 */
#include "csa/serverdb/operators.h"

#include "csa/serverdb/database_error.h"
#include "csa/serverdb/sql_query.h"
#include "csa/serverdb/sql_values.h"

#include <algorithm>

namespace csa::serverdb {

namespace {

constexpr int kMaxCodeLength = 12;
constexpr int kMinPasswordLength = 8;

// Refuses whitespace and control characters anywhere in the code, so it can be stored as typed,
// without trimming. "AB C" fails, and so does a code of 13 characters.
void checkCode(const QString& code) {
    const bool plain = !code.isEmpty() && code.size() <= kMaxCodeLength && code.trimmed() == code &&
                       std::none_of(code.cbegin(), code.cend(), [](QChar c) {
                           return c.isSpace() || c.category() == QChar::Other_Control;
                       });
    if (!plain)
        throw DatabaseError(
            QStringLiteral("Código de operador inválido: deve ter de 1 a %1 caracteres, sem espaços.")
                .arg(kMaxCodeLength));
}

// The updates select by operator code, so zero rows means that no such operator exists. Setting a
// value that is already there still counts as one row.
void checkAffected(const QSqlQuery& query, const QString& code) {
    if (query.numRowsAffected() == 0)
        throw DatabaseError(QStringLiteral("Operador %1 não cadastrado.").arg(code));
}

} // namespace

OperatorStore::OperatorStore(QSqlDatabase db, int passwordIterations)
    : m_db(std::move(db))
    , m_iterations(passwordIterations) {}

// Counts UTF-16 units of the password as typed, so leading and trailing spaces count too.
void OperatorStore::checkPassword(const QString& password) const {
    if (password.size() < kMinPasswordLength)
        throw DatabaseError(
            QStringLiteral("A senha deve ter pelo menos %1 caracteres.").arg(kMinPasswordLength));
}

void OperatorStore::createOperator(const QString& code, const QString& name, const QString& password) {
    checkCode(code);
    if (name.trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("O nome do operador deve ser informado."));
    // The input checks come before the hashing, which is slow by design. The 'S' in the statement
    // makes a new operator active from the start.
    checkPassword(password);
    const PasswordHash hash = hashPassword(password, m_iterations);
    runQuery(
        m_db,
        QStringLiteral("INSERT INTO OPERADOR (CDOPERADOR, NMOPERADOR, IDATIVOOPER, DSALGSENHA, QTITERSENHA, "
                       "DSSALTSENHA, DSHASHSENHA, DTHRSENHAOPER) VALUES (?, ?, 'S', ?, ?, ?, ?, ?)"),
        {code, name.trimmed(), hash.algorithm, hash.iterations, hash.salt, hash.hash,
         timestampValue(QDateTime::currentDateTimeUtc())});
}

void OperatorStore::setPassword(const QString& code, const QString& password) {
    checkPassword(password);
    // Each change gets a new salt and the store's current iteration count. All four hash columns
    // are replaced together, because verification needs them to match each other.
    const PasswordHash hash = hashPassword(password, m_iterations);
    const QSqlQuery query =
        runQuery(m_db,
                 QStringLiteral("UPDATE OPERADOR SET DSALGSENHA = ?, QTITERSENHA = ?, DSSALTSENHA = ?, "
                                "DSHASHSENHA = ?, DTHRSENHAOPER = ? WHERE CDOPERADOR = ?"),
                 {hash.algorithm, hash.iterations, hash.salt, hash.hash,
                  timestampValue(QDateTime::currentDateTimeUtc()), code});
    checkAffected(query, code);
}

void OperatorStore::setActive(const QString& code, bool active) {
    const QSqlQuery query =
        runQuery(m_db, QStringLiteral("UPDATE OPERADOR SET IDATIVOOPER = ? WHERE CDOPERADOR = ?"),
                 {active ? QStringLiteral("S") : QStringLiteral("N"), code});
    checkAffected(query, code);
}

// Returns false alike for an unknown code, a wrong password and an inactive operator, so the
// caller cannot tell these cases apart.
bool OperatorStore::verifyPassword(const QString& code, const QString& password) const {
    QSqlQuery query =
        runQuery(m_db,
                 QStringLiteral("SELECT DSALGSENHA, QTITERSENHA, DSSALTSENHA, DSHASHSENHA, IDATIVOOPER "
                                "FROM OPERADOR WHERE CDOPERADOR = ?"),
                 {code});
    if (!query.next()) {
        // Spend the same work as for a real operator, so that timing does not tell which codes exist.
        const PasswordHash unknown{QString::fromLatin1(kPasswordAlgorithm), m_iterations,
                                   QByteArray(kPasswordSaltBytes, '\0'),
                                   QByteArray(kPasswordHashBytes, '\0')};
        // The namespace is spelled out because the member function of the same name hides the free
        // one. The result does not matter, only the time spent.
        csa::serverdb::verifyPassword(password, unknown);
        return false;
    }
    PasswordHash stored;
    stored.algorithm = query.value(0).toString();
    // The iteration count comes from the row, not from m_iterations, so passwords hashed under
    // another setting can still be verified.
    stored.iterations = query.value(1).toInt();
    stored.salt = query.value(2).toByteArray();
    stored.hash = query.value(3).toByteArray();
    const bool active = query.value(4).toString() == QLatin1String("S");
    // Computed before the active flag is looked at, so an inactive operator costs the same work as
    // an active one.
    const bool matches = csa::serverdb::verifyPassword(password, stored);
    return matches && active;
}

void OperatorStore::createGroup(const QString& group, const QString& name) {
    runQuery(m_db, QStringLiteral("INSERT INTO GRUPOPER (CDGRUPOPER, NMGRUPOPER) VALUES (?, ?)"),
             {group, name});
}

void OperatorStore::addToGroup(const QString& code, const QString& group) {
    runQuery(m_db, QStringLiteral("INSERT INTO OPERGRUPOP (CDOPERADOR, CDGRUPOPER) VALUES (?, ?)"),
             {code, group});
}

void OperatorStore::grant(const QString& group, const QString& authorisation) {
    runQuery(m_db, QStringLiteral("INSERT INTO AUTGRUPOP (CDGRUPOPER, IDAUTGRUPOP) VALUES (?, ?)"),
             {group, authorisation});
}

bool OperatorStore::hasAuthorisation(const QString& code, const QString& authorisation) const {
    QSqlQuery query = runQuery(m_db, authorisationSelect(), {code, authorisation});
    // One row is enough. An operator in two groups with the same authorisation gives two rows, and
    // the answer is the same.
    return query.next();
}

// The placeholders take the operator code first and the authorisation second, the order in which
// hasAuthorisation binds them.
QString OperatorStore::authorisationSelect() {
    return QStringLiteral("SELECT O.CDOPERADOR FROM OPERGRUPOP O "
                          "JOIN GRUPOPER G ON G.CDGRUPOPER = O.CDGRUPOPER "
                          "JOIN AUTGRUPOP A ON A.CDGRUPOPER = G.CDGRUPOPER "
                          "WHERE O.CDOPERADOR = ? AND A.IDAUTGRUPOP = ?");
}

} // namespace csa::serverdb

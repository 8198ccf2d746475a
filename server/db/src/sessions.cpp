/*
 * Manages login sessions in a table that holds the SHA-256 hash of a token instead of the token
 * itself. Opening a session returns the random token to the caller, and later calls hash what they
 * are given to find the row. Revoking only marks rows; purge deletes them. Time comes from a
 * replaceable clock, so expiry can be tested without waiting.
 */
#include "csa/serverdb/sessions.h"

#include "csa/serverdb/sql_query.h"
#include "csa/serverdb/sql_values.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace csa::serverdb {

namespace {

constexpr int kTokenWords = 8; // 32 bytes

QString tokenHash(const QByteArray& token) {
    return QString::fromLatin1(QCryptographicHash::hash(token, QCryptographicHash::Sha256).toHex());
}

} // namespace

SessionStore::SessionStore(QSqlDatabase db)
    : m_db(std::move(db))
    , m_clock([] { return QDateTime::currentDateTimeUtc(); }) {}

void SessionStore::setClock(std::function<QDateTime()> clock) {
    m_clock = std::move(clock);
}

QDateTime SessionStore::now() const {
    return m_clock();
}

// The returned token cannot be read back from the database later, so the caller has to keep it.
QByteArray SessionStore::open(const QString& operatorCode, qint64 lifetimeSeconds) {
    QByteArray token(kTokenWords * 4, Qt::Uninitialized);
    // The system generator draws from the operating system, unlike a seeded one whose sequence can
    // be repeated. It fills all 8 * 4 bytes, so the uninitialized buffer is fully overwritten.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(token.data()), kTokenWords);
    const QDateTime created = now();
    runQuery(m_db,
             QStringLiteral(
                 "INSERT INTO SESSAOSERV (DSHASHTOKEN, CDOPERADOR, DTHRCRIASESS, DTHREXPIRSESS, IDREVOGSESS) "
                 "VALUES (?, ?, ?, ?, 'N')"),
             {tokenHash(token), operatorCode, timestampValue(created),
              timestampValue(created.addSecs(lifetimeSeconds))});
    return token;
}

// Deactivating an operator ends their sessions at once through the join, without a change to the
// session rows. A session expiring exactly now is no longer found, which matches the <= in purge.
std::optional<ActiveSession> SessionStore::find(const QByteArray& token) const {
    QSqlQuery query = runQuery(m_db,
                               QStringLiteral("SELECT S.CDOPERADOR, S.DTHREXPIRSESS FROM SESSAOSERV S "
                                              "JOIN OPERADOR O ON O.CDOPERADOR = S.CDOPERADOR "
                                              "WHERE S.DSHASHTOKEN = ? AND S.IDREVOGSESS = 'N' "
                                              "AND S.DTHREXPIRSESS > ? AND O.IDATIVOOPER = 'S'"),
                               {tokenHash(token), timestampValue(now())});
    if (!query.next())
        return std::nullopt;
    return ActiveSession{query.value(0).toString(), timestampFromValue(query.value(1))};
}

std::optional<QString> SessionStore::operatorOf(const QByteArray& token) const {
    const std::optional<ActiveSession> session = find(token);
    return session ? std::optional<QString>(session->operatorCode) : std::nullopt;
}

// An unknown token matches no row and is not an error.
void SessionStore::revoke(const QByteArray& token) {
    runQuery(m_db, QStringLiteral("UPDATE SESSAOSERV SET IDREVOGSESS = 'S' WHERE DSHASHTOKEN = ?"),
             {tokenHash(token)});
}

void SessionStore::revokeAll(const QString& operatorCode) {
    runQuery(m_db, QStringLiteral("UPDATE SESSAOSERV SET IDREVOGSESS = 'S' WHERE CDOPERADOR = ?"),
             {operatorCode});
}

int SessionStore::purge() {
    const QSqlQuery query =
        runQuery(m_db, QStringLiteral("DELETE FROM SESSAOSERV WHERE IDREVOGSESS = 'S' OR DTHREXPIRSESS <= ?"),
                 {timestampValue(now())});
    return query.numRowsAffected();
}

} // namespace csa::serverdb

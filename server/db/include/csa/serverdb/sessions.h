#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

namespace csa::serverdb {

// A session that still holds: its operator and when it expires (UTC).
struct ActiveSession {
    QString operatorCode;
    QDateTime expiresUtc;
};

// Sign-on sessions in the database, so that every server process honours them. Tokens are random bytes
// from the system's secure generator; only their SHA-256 is stored. Times are UTC.
class SessionStore {
public:
    explicit SessionStore(QSqlDatabase db);

    // Opens a session for the operator and returns its token (32 bytes).
    QByteArray open(const QString& operatorCode, qint64 lifetimeSeconds);

    // The session of a token that is known, not revoked, not expired and whose operator is active.
    std::optional<ActiveSession> find(const QByteArray& token) const;
    // The operator of such a token.
    std::optional<QString> operatorOf(const QByteArray& token) const;

    void revoke(const QByteArray& token);
    void revokeAll(const QString& operatorCode);

    // Deletes expired and revoked sessions; returns how many.
    int purge();

    // For tests and tools that need a fixed clock; the default is the current UTC time.
    void setClock(std::function<QDateTime()> clock);

private:
    QDateTime now() const;

    QSqlDatabase m_db;
    std::function<QDateTime()> m_clock;
};

} // namespace csa::serverdb

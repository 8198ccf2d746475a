/*
 * Grants, resumes, checks and ends sessions from two in-memory tables, one of passwords by
 * operator and one of sessions by token. signOn puts a session in the table; resume and stillValid
 * only look it up, and it lasts until expire or signOff removes it. Public methods take the one
 * mutex, directly or through expire, so a test can change or count things while server threads
 * call in.
 */
#pragma once

#include "csa/net/authenticator.h"

#include <QHash>
#include <QMutex>
#include <stdexcept>

// Operators and tokens in memory, safe for several connection threads. Counts the periodic re-checks
// and can make them fail as a lost database would.
class FakeAuthenticator : public csa::Authenticator {
public:
    void addOperator(const QString& code, const QString& password) {
        const QMutexLocker lock(&m_mutex);
        m_passwords.insert(code, password);
    }

    // When the sessions granted from now on end (invalid: no fixed end).
    void setSessionExpiry(const QDateTime& expiresUtc) {
        const QMutexLocker lock(&m_mutex);
        // Sessions granted earlier keep the end they were given, because each grant stores its own
        // copy.
        m_expiresUtc = expiresUtc;
    }

    // Makes a token unusable, as a revocation elsewhere would.
    void expire(const QByteArray& token) {
        const QMutexLocker lock(&m_mutex);
        m_sessions.remove(token);
    }

    void setChecksFail(bool fail) {
        const QMutexLocker lock(&m_mutex);
        m_checksFail = fail;
    }

    int sessionCount() const {
        const QMutexLocker lock(&m_mutex);
        return int(m_sessions.size());
    }

    int checkCount() const {
        const QMutexLocker lock(&m_mutex);
        return m_checks;
    }

    int signOnCount() const {
        const QMutexLocker lock(&m_mutex);
        return m_signOns;
    }

    int resumeCount() const {
        const QMutexLocker lock(&m_mutex);
        return m_resumes;
    }

    std::optional<csa::SignOnGrant> signOn(csa::CallContext&, const QString& operatorCode,
                                           const QString& password) override {
        const QMutexLocker lock(&m_mutex);
        ++m_signOns;
        const auto known = m_passwords.constFind(operatorCode);
        // An unknown operator and a wrong password give the same answer, and neither uses up a
        // token number.
        if (known == m_passwords.cend() || *known != password)
            return std::nullopt;
        // The counter only goes up, so a removed token is not handed out again.
        const QByteArray token = "token-" + QByteArray::number(++m_lastToken);
        m_sessions.insert(token, csa::SessionGrant{operatorCode, m_expiresUtc});
        return csa::SignOnGrant{operatorCode, token, m_expiresUtc};
    }

    std::optional<csa::SessionGrant> resume(csa::CallContext&, const QByteArray& token) override {
        const QMutexLocker lock(&m_mutex);
        ++m_resumes;
        const auto session = m_sessions.constFind(token);
        if (session == m_sessions.cend())
            return std::nullopt;
        // Returns the stored end time without comparing it with the clock; that is left to the
        // caller.
        return *session;
    }

    bool stillValid(csa::CallContext&, const QByteArray& token) override {
        const QMutexLocker lock(&m_mutex);
        // Counted before the possible throw, so failing checks show up in checkCount too.
        ++m_checks;
        if (m_checksFail)
            throw std::runtime_error("sessions table unreachable");
        return m_sessions.contains(token);
    }

    // Takes no lock of its own: expire locks the mutex, which is not recursive, and a second lock
    // here would deadlock.
    void signOff(csa::CallContext&, const QByteArray& token) override { expire(token); }

private:
    mutable QMutex m_mutex;
    QHash<QString, QString> m_passwords;
    QHash<QByteArray, csa::SessionGrant> m_sessions;
    QDateTime m_expiresUtc;
    bool m_checksFail = false;
    int m_checks = 0;
    int m_resumes = 0;
    int m_signOns = 0;
    int m_lastToken = 0;
};

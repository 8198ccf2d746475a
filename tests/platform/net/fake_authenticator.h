#pragma once

#include "csa/net/authenticator.h"

#include <QHash>
#include <QMutex>

// Operators and tokens in memory, safe for several connection threads.
class FakeAuthenticator : public csa::Authenticator {
public:
    void addOperator(const QString& code, const QString& password) {
        const QMutexLocker lock(&m_mutex);
        m_passwords.insert(code, password);
    }

    // Makes a token unusable, as an expiry or a revocation elsewhere would.
    void expire(const QByteArray& token) {
        const QMutexLocker lock(&m_mutex);
        m_sessions.remove(token);
    }

    int sessionCount() const {
        const QMutexLocker lock(&m_mutex);
        return int(m_sessions.size());
    }

    std::optional<csa::SignOnGrant> signOn(csa::CallContext&, const QString& operatorCode,
                                           const QString& password) override {
        const QMutexLocker lock(&m_mutex);
        const auto known = m_passwords.constFind(operatorCode);
        if (known == m_passwords.cend() || *known != password)
            return std::nullopt;
        const QByteArray token = "token-" + QByteArray::number(++m_lastToken);
        m_sessions.insert(token, operatorCode);
        return csa::SignOnGrant{operatorCode, token};
    }

    std::optional<QString> resume(csa::CallContext&, const QByteArray& token) override {
        const QMutexLocker lock(&m_mutex);
        const auto session = m_sessions.constFind(token);
        if (session == m_sessions.cend())
            return std::nullopt;
        return *session;
    }

    void signOff(csa::CallContext&, const QByteArray& token) override { expire(token); }

private:
    mutable QMutex m_mutex;
    QHash<QString, QString> m_passwords;
    QHash<QByteArray, QString> m_sessions;
    int m_lastToken = 0;
};

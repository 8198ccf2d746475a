#pragma once

#include "csa/net/authenticator.h"
#include "csa/net/remote_server.h"

#include <QFile>
#include <QMutex>
#include <QStringList>
#include <memory>

namespace csa::test {

inline const QString kOperator = QStringLiteral("OPER01");
inline const QString kPassword = QStringLiteral("s3gr3do!x");
inline const QByteArray kToken = QByteArrayLiteral("token-1");

// One operator (kOperator / kPassword) with one token; records every password that reached it and every
// sign-off (calls come on the server's threads).
class RecordingAuthenticator : public Authenticator {
public:
    std::optional<SignOnGrant> signOn(CallContext&, const QString& operatorCode,
                                      const QString& password) override {
        const QMutexLocker lock(&m_mutex);
        m_passwords << password;
        if (operatorCode != kOperator || password != kPassword)
            return std::nullopt;
        return SignOnGrant{operatorCode, kToken};
    }
    std::optional<SessionGrant> resume(CallContext&, const QByteArray& token) override {
        return token == kToken ? std::optional<SessionGrant>(SessionGrant{kOperator, {}}) : std::nullopt;
    }
    void signOff(CallContext&, const QByteArray&) override {
        const QMutexLocker lock(&m_mutex);
        ++m_signOffs;
    }

    QStringList passwords() const {
        const QMutexLocker lock(&m_mutex);
        return m_passwords;
    }
    int signOffs() const {
        const QMutexLocker lock(&m_mutex);
        return m_signOffs;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_passwords;
    int m_signOffs = 0;
};

// The application server's sign-on on a free loopback port, without the pause after a refusal.
struct SignOnServer {
    SignOnServer() {
        ServerOptions options;
        options.dispatch.signOnFailureDelayMs = 0;
        options.dispatch.maxSignOnFailures = 1000;
        server = std::make_unique<RemoteServer>(authenticator, options);
        server->listen(QHostAddress::LocalHost, 0);
    }
    quint16 port() const { return server->serverPort(); }

    std::shared_ptr<RecordingAuthenticator> authenticator = std::make_shared<RecordingAuthenticator>();
    std::unique_ptr<RemoteServer> server;
};

// Writes a password file with the given permissions; false when that failed.
inline bool writePasswordFile(const QString& path, const QString& password, QFile::Permissions permissions) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(password.toUtf8() + "\n") < 0)
        return false;
    file.close();
    return file.setPermissions(permissions);
}

} // namespace csa::test

#pragma once

#include "csa/net/remote_server.h"
#include "csa/net/session.h"
#include "csa/net/sign_on.h"
#include "csa/net/tcp_transport.h"
#include "fake_authenticator.h"

inline const QString kTestModule = QStringLiteral("KOV01500.rdmContServAss");

// A RemoteServer on a free loopback port with one operator (ANA / s3nha), and the session that reaches it.
struct LoopbackServer {
    std::shared_ptr<FakeAuthenticator> authenticator = std::make_shared<FakeAuthenticator>();
    csa::RemoteServer server;

    static csa::ServerOptions quickOptions() {
        csa::ServerOptions options;
        options.dispatch.signOnFailureDelayMs = 0;
        return options;
    }

    explicit LoopbackServer(const csa::ServerOptions& options = quickOptions())
        : server(authenticator, options) {
        authenticator->addOperator(QStringLiteral("ANA"), QStringLiteral("s3nha"));
    }

    void add(const QString& method, csa::Handler handler) {
        server.addMethod(kTestModule, method, std::move(handler));
    }

    // Listens and points csa::currentSession() at the server, without a token yet.
    void start() {
        server.listen(QHostAddress::LocalHost, 0);
        csa::Session& session = csa::currentSession();
        session = csa::Session();
        session.host = QStringLiteral("127.0.0.1");
        session.port = server.serverPort();
    }

    void startSignedOn() {
        start();
        csa::signOn(QStringLiteral("ANA"), QStringLiteral("s3nha"));
    }

    // A bare connection that has presented nothing yet.
    std::unique_ptr<csa::TcpTransport> rawTransport(int timeoutMs = 5000) const {
        auto transport = std::make_unique<csa::TcpTransport>();
        csa::TransportSettings settings;
        settings.timeoutMs = timeoutMs;
        transport->configure(settings);
        transport->open(QStringLiteral("127.0.0.1"), server.serverPort());
        return transport;
    }
};

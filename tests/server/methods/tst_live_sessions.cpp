#include "csa/net/protocol.h"
#include "csa/serverdb/operators.h"
#include "csa/serverdb/sessions.h"
#include "method_fixture.h"

using namespace methodstest;

namespace {

// What happens to the operator's session while its connection is open.
enum class Change { None, SignedOffElsewhere, RevokedByAnAdministrator, OperatorMadeInactive, Expired };

const QString kPing = QStringLiteral("GetDataServ");

} // namespace

Q_DECLARE_METATYPE(Change)

// A signed-on connection honours its session on every call: the real authenticator over the sessions
// and operators tables, the server's re-check every 30 s (its default) on the sessions' clock.
class TestLiveSessions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void liveConnectionHonoursItsSession_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<Change>("change");
        for (const QString& backend : backendNames()) {
            backendRow(backend, "session holds") << Change::None;
            backendRow(backend, "signed off elsewhere") << Change::SignedOffElsewhere;
            backendRow(backend, "revoked by an administrator") << Change::RevokedByAnAdministrator;
            backendRow(backend, "operator made inactive") << Change::OperatorMadeInactive;
            backendRow(backend, "expired") << Change::Expired;
        }
    }
    void liveConnectionHonoursItsSession() {
        FETCH_BACKEND(backend);
        QFETCH(Change, change);
        ServerFixture server(backend);
        const auto client = server.client(kManager);
        QVERIFY_OK(client->call(kPing, {}));

        switch (change) {
        case Change::None:
            break;
        case Change::SignedOffElsewhere: {
            ModuleClient other(server.port());
            QVERIFY_OK(other.resume(client->token()));
            QVERIFY_OK(other.call(QString::fromLatin1(csa::kSignOffMethod), {}));
            break;
        }
        case Change::RevokedByAnAdministrator:
            csa::serverdb::SessionStore(server.db()).revokeAll(kManager);
            break;
        case Change::OperatorMadeInactive:
            csa::serverdb::OperatorStore(server.db()).setActive(kManager, false);
            break;
        case Change::Expired:
            server.advanceSessionClock(12 * 3600); // the session's lifetime
            break;
        }
        if (change != Change::Expired) {
            // Until the next check is due the connection goes on: no query of the sessions per call.
            QVERIFY_OK(client->call(kPing, {}));
            server.advanceSessionClock(30);
        }

        const csa::CallReply reply = client->call(kPing, {});
        if (change == Change::None) {
            QVERIFY_OK(reply);
            QVERIFY_OK(client->call(kPing, {}));
            QVERIFY_OK(ModuleClient(server.port()).resume(client->token()));
            return;
        }
        QVERIFY_REFUSED(reply, csa::kInvalidSession);
        QCOMPARE(reply.errorMessage, QStringLiteral("Sessão encerrada. Entre novamente."));
        // The server hung up on the connection, and the token opens no other.
        QVERIFY_THROWS_EXCEPTION(csa::Error, client->call(kPing, {}));
        QVERIFY_REFUSED(ModuleClient(server.port()).resume(client->token()), csa::kInvalidSession);
        // Other operators are not concerned.
        QVERIFY_OK(server.client(kAuditor)->call(kPing, {}));
    }
};

QTEST_GUILESS_MAIN(TestLiveSessions)
#include "tst_live_sessions.moc"

#include "csa/serverdb/migrations.h"
#include "csa/serverdb/operators.h"
#include "method_fixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <csignal>

using namespace methodstest;

// csa-server serve as its users run it: a child process on a migrated SQLite file, stopped by a signal.
class TestServe : public QObject {
    Q_OBJECT

private:
    static QString program() {
        return qEnvironmentVariable("CSA_BINARY_DIR") + QStringLiteral("/bin/csa-server");
    }

    // Starts the server and returns the port it reports; 0 when it did not come up.
    static quint16 start(QProcess& server, const QString& sqlitePath) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("csa.service=true"));
        server.setProcessEnvironment(env);
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(program(), {QStringLiteral("serve"), QStringLiteral("--sqlite"), sqlitePath,
                                 QStringLiteral("--port"), QStringLiteral("0")});
        const QRegularExpression serving(
            QStringLiteral("serving KOV01500.rdmContServAss on 127.0.0.1:(\\d+)"));
        QString output;
        while (server.waitForReadyRead(20000)) {
            output += QString::fromLocal8Bit(server.readAll());
            const QRegularExpressionMatch match = serving.match(output);
            if (match.hasMatch())
                return quint16(match.captured(1).toUInt());
        }
        qWarning().noquote() << output;
        return 0;
    }

private Q_SLOTS:
    void servesUntilTerminated_data() {
        QTest::addColumn<bool>("interrupt");
        QTest::newRow("SIGTERM") << false;
        QTest::newRow("SIGINT") << true;
    }
    void servesUntilTerminated() {
        QFETCH(bool, interrupt);
        TestDatabase database(csa::serverdb::Backend::Sqlite);
        csa::serverdb::migrate(database.db());
        csa::serverdb::OperatorStore(database.db(), 1000)
            .createOperator(kPlain, QStringLiteral("Operador"), kPassword);

        QProcess server;
        const quint16 port = start(server, database.settings().sqlitePath);
        QVERIFY(port != 0);
        ModuleClient client(port);
        QVERIFY_OK(client.signOn(kPlain, kPassword));
        QVERIFY_OK(client.call(QStringLiteral("GetDataServ"), {}));

        if (interrupt)
            ::kill(pid_t(server.processId()), SIGINT);
        else
            server.terminate();
        QVERIFY(server.waitForFinished(20000));
        QCOMPARE(server.exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.exitCode(), 0);
        QVERIFY(QString::fromLocal8Bit(server.readAll()).contains(QStringLiteral("csa-server stopping")));
    }

    void refusesADatabaseThatIsNotMigrated() {
        TestDatabase database(csa::serverdb::Backend::Sqlite);
        QProcess server;
        server.setProcessChannelMode(QProcess::MergedChannels);
        server.start(program(),
                     {QStringLiteral("serve"), QStringLiteral("--sqlite"), database.settings().sqlitePath});
        QVERIFY(server.waitForFinished(20000));
        QCOMPARE(server.exitCode(), 1);
        QVERIFY(QString::fromLocal8Bit(server.readAll())
                    .contains(QStringLiteral("execute \"csa-server migrate\"")));
    }
};

QTEST_GUILESS_MAIN(TestServe)
#include "tst_serve.moc"

/*
 * Runs the server as a child process against a SQLite file and checks how it starts, warns,
 * refuses to start and stops. A test first puts the file into the state it needs, then gives its
 * path to ServeProcess; that order matters because the process reads the file on its own. A port
 * other than zero means the server is up, and its messages are read from the process output.
 */
#include "csa/serverdb/migrations.h"
#include "csa/serverdb/operators.h"
#include "method_fixture.h"
#include "serve_process.h"

#include <csignal>
#include <sys/stat.h>

using namespace methodstest;

// csa-server serve as its users run it: a child process on a migrated SQLite file, stopped by a signal.
class TestServe : public QObject {
    Q_OBJECT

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

        ServeProcess serving(database.settings().sqlitePath);
        QProcess& server = serving.process();
        const quint16 port = serving.waitForPort();
        QVERIFY(port != 0);
        ModuleClient client(port);
        QVERIFY_OK(client.signOn(kPlain, kPassword));
        QVERIFY_OK(client.call(QStringLiteral("GetDataServ"), {}));

        // QProcess::terminate() sends SIGTERM on Unix; QProcess has no call for SIGINT, so that
        // goes out through kill().
        if (interrupt)
            ::kill(pid_t(server.processId()), SIGINT);
        else
            server.terminate();
        QVERIFY(server.waitForFinished(20000));
        // A process that died of the signal itself would report CrashExit; NormalExit with code 0
        // shows that it caught the signal and shut down.
        QCOMPARE(server.exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.exitCode(), 0);
        QVERIFY(serving.output().contains(QStringLiteral("csa-server stopping")));
    }

    // A database that others may read is served, with a warning that says how to close it.
    void warnsOfADatabaseOthersMayRead() {
        TestDatabase database(csa::serverdb::Backend::Sqlite);
        csa::serverdb::migrate(database.db());
        const QString path = database.settings().sqlitePath;
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0644) == 0);
        ServeProcess serving(path);
        QVERIFY(serving.waitForPort() != 0);
        // waitFor gives back what the parentheses in the pattern match, here the path.
        QCOMPARE(serving.waitFor(
                     QStringLiteral("O arquivo (\\S+) do banco de dados pode ser lido por outros usuários "
                                    "\\(modo 0644\\): restrinja-o ao dono")),
                 path);
    }

    void refusesADatabaseThatIsNotMigrated() {
        TestDatabase database(csa::serverdb::Backend::Sqlite);
        ServeProcess serving(database.settings().sqlitePath);
        QVERIFY(serving.process().waitForFinished(20000));
        QCOMPARE(serving.process().exitCode(), 1);
        QVERIFY(serving.output().contains(QStringLiteral("execute \"csa-server migrate\"")));
    }
};

QTEST_GUILESS_MAIN(TestServe)
#include "tst_serve.moc"

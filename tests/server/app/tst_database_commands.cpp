/*
 * Runs the administration commands inside the test process through runServerCommand(), with
 * strings in place of the console, and checks exit codes, output and the SQLite database left
 * behind. Each command goes through run(), which points it at one database file, and inspect()
 * then opens that file directly. The tests share a temporary folder, so the database passes from
 * one to the next until the seeding test swaps in a new folder. The expected codes are 2 for a
 * command line wrong in form and 1 for a command refused while it is carried out.
 */
#include "csa/serverapp/server_commands.h"
#include "csa/serverdb/connection.h"
#include "csa/serverdb/migrations.h"
#include "csa/serverdb/operators.h"
#include "csa/serverdb/sql_query.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace csa::serverapp;
using namespace csa::serverdb;

namespace {

struct Result {
    // Stays -1 until a command has returned, a value no check here expects.
    int code = -1;
    QString out;
    QString err;
};

class TestDatabaseCommands : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Worked out at each call, so it follows m_dir when the seeding test exchanges the folder.
    QString dbPath() const { return m_dir.filePath(QStringLiteral("csa.sqlite")); }

    Result run(QStringList arguments, const QString& input = {}) {
        // An empty configuration: only the options count.
        const QString config = m_dir.filePath(QStringLiteral("csa-server.ini"));
        // Append creates the file when it is missing and leaves an existing one as it is; the
        // temporary QFile closes it at the end of the statement.
        QFile(config).open(QIODevice::Append);
        arguments << QStringLiteral("--sqlite") << dbPath() << QStringLiteral("--config") << config;
        // QTextStream needs a string it may modify, so the constant input is copied first.
        QString inText = input;
        QString outText;
        QString errText;
        QTextStream in(&inText);
        QTextStream out(&outText);
        QTextStream err(&errText);
        Result result;
        result.code = runServerCommand(arguments, in, out, err);
        result.out = outText;
        result.err = errText;
        return result;
    }

    // Opens the database the commands wrote, for one check.
    template <typename Check> void inspect(Check check) {
        DatabaseSettings settings;
        settings.sqlitePath = dbPath();
        {
            // The connection name is fixed, so calls must not be nested. The handle goes out of
            // scope before closeDatabase(), and a QVERIFY failing inside the check leaves only the
            // check, so the database is closed all the same.
            const QSqlDatabase db = openDatabase(settings, QStringLiteral("inspect"));
            check(db);
        }
        closeDatabase(QStringLiteral("inspect"));
    }

private Q_SLOTS:
    // The steps build on each other: the schema, the group, its authorisation, then an operator
    // who belongs to the group.
    void migrateThenOperators() {
        Result migrated = run({QStringLiteral("migrate")});
        QCOMPARE(migrated.code, 0);
        QVERIFY(migrated.out.contains(QString::number(latestSchemaVersion())));

        QCOMPARE(run({QStringLiteral("group"), QStringLiteral("add"), QStringLiteral("AUD"),
                      QStringLiteral("Auditores")})
                     .code,
                 0);
        QCOMPARE(run({QStringLiteral("group"), QStringLiteral("grant"), QStringLiteral("AUD"),
                      QStringLiteral("AUDP")})
                     .code,
                 0);
        const Result added =
            run({QStringLiteral("operator"), QStringLiteral("add"), QStringLiteral("ANA"),
                 QStringLiteral("Ana Lima"), QStringLiteral("--group"), QStringLiteral("AUD")},
                QStringLiteral("Senha-Da-Ana-1\n"));
        QCOMPARE(added.code, 0);
        QVERIFY2(!added.out.contains(QStringLiteral("Senha-Da-Ana-1")), "the password is never echoed");
        // The input ends as on Windows, with \r\n. Neither character may become part of the
        // password, as the check below verifies it without them.
        QCOMPARE(run({QStringLiteral("operator"), QStringLiteral("passwd"), QStringLiteral("ANA")},
                     QStringLiteral("Senha-Nova-2\r\n"))
                     .code,
                 0);
        inspect([](const QSqlDatabase& db) {
            OperatorStore operators(db);
            QVERIFY(operators.verifyPassword(QStringLiteral("ANA"), QStringLiteral("Senha-Nova-2")));
            // The authorisation was granted to the group AUD alone, so ANA can have it only
            // through her membership.
            QVERIFY(operators.hasAuthorisation(QStringLiteral("ANA"), QStringLiteral("AUDP")));
        });
        QCOMPARE(run({QStringLiteral("operator"), QStringLiteral("disable"), QStringLiteral("ANA")}).code, 0);
        inspect([](const QSqlDatabase& db) {
            // The password that was accepted before is refused once the operator is disabled.
            QVERIFY(!OperatorStore(db).verifyPassword(QStringLiteral("ANA"), QStringLiteral("Senha-Nova-2")));
        });
    }

    // Code 2 stands for commands that cannot be understood, such as a missing size or a date that
    // is not year-month-day. Code 1 stands for well-formed ones that are turned down, such as a
    // short password.
    void refusals_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("code");
        QTest::newRow("unknown command") << QStringList{QStringLiteral("drop")} << QString() << 2;
        QTest::newRow("seed needs a size") << QStringList{QStringLiteral("seed")} << QString() << 2;
        QTest::newRow("seed with both") << QStringList{QStringLiteral("seed"), QStringLiteral("--demo"),
                                                       QStringLiteral("--size"), QStringLiteral("5")}
                                        << QString() << 2;
        QTest::newRow("bad size") << QStringList{QStringLiteral("seed"), QStringLiteral("--size"),
                                                 QStringLiteral("-3")}
                                  << QString() << 2;
        QTest::newRow("bad date") << QStringList{QStringLiteral("seed"), QStringLiteral("--size"),
                                                 QStringLiteral("5"), QStringLiteral("--today"),
                                                 QStringLiteral("18/12/2026")}
                                  << QString() << 2;
        QTest::newRow("operator without password")
            << QStringList{QStringLiteral("operator"), QStringLiteral("add"), QStringLiteral("BETO"),
                           QStringLiteral("Beto")}
            << QString() << 1;
        QTest::newRow("short password") << QStringList{QStringLiteral("operator"), QStringLiteral("add"),
                                                       QStringLiteral("BETO"), QStringLiteral("Beto")}
                                        << QStringLiteral("curta\n") << 1;
        // The password given is long enough, so the code 2 comes from the missing name.
        QTest::newRow("missing name")
            << QStringList{QStringLiteral("operator"), QStringLiteral("add"), QStringLiteral("BETO")}
            << QStringLiteral("Senha-Longa-1\n") << 2;
        QTest::newRow("unknown authorisation")
            << QStringList{QStringLiteral("group"), QStringLiteral("grant"), QStringLiteral("AUD"),
                           QStringLiteral("XXXX")}
            << QString() << 1;
        QTest::newRow("unknown option")
            << QStringList{QStringLiteral("migrate"), QStringLiteral("--force")} << QString() << 2;
    }
    void refusals() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, input);
        QFETCH(int, code);
        // Runs for each row on the same database, so it also shows that migrating one already up
        // to date succeeds.
        QCOMPARE(run({QStringLiteral("migrate")}).code, 0);
        const Result result = run(arguments, input);
        QCOMPARE(result.code, code);
        QVERIFY(!result.err.isEmpty());
    }

    void seedWritesPasswordsBesideTheDatabase() {
        QTemporaryDir dir;
        // Seeding needs an empty database and the earlier tests have filled theirs. After the
        // swap, the local variable holds the old folder and removes it when the test ends.
        m_dir.swap(dir);
        const Result seeded = run({QStringLiteral("seed"), QStringLiteral("--size"), QStringLiteral("40"),
                                   QStringLiteral("--today"), QStringLiteral("2026-12-18"),
                                   QStringLiteral("--iterations"), QStringLiteral("1000")});
        QCOMPARE(seeded.code, 0);
        // No --passwords option was given, so the list must appear under this name in the
        // database's folder.
        const QString passwords = m_dir.filePath(QStringLiteral("csa-operadores.txt"));
        QVERIFY(seeded.out.contains(passwords));
        QVERIFY(QFile::exists(passwords));
        // Reading and writing by the owner are masked out and nothing may remain: no rights for
        // group or others.
        QCOMPARE(QFile::permissions(passwords) &
                     ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                 QFileDevice::Permissions());
        inspect([](const QSqlDatabase& db) {
            QSqlQuery count = runQuery(db, QStringLiteral("SELECT COUNT(*) FROM SERVPREST"));
            QVERIFY(count.next());
            QCOMPARE(count.value(0).toInt(), 40);
        });
        QCOMPARE(run({QStringLiteral("seed"), QStringLiteral("--size"), QStringLiteral("40")}).code,
                 1); // not empty
    }
};

} // namespace

QTEST_GUILESS_MAIN(TestDatabaseCommands)
#include "tst_database_commands.moc"

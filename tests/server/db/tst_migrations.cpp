/*
 * Checks schema migration against real databases, and the splitting and translating of SQL scripts
 * as plain text. The migration tests build their own TestDatabase, call migrate on it and read
 * back the recorded version, the tables and the rows, so none of them depends on what another left
 * behind. The script tests need no database: they hand a text to scriptStatements for a backend
 * and compare the resulting list. Where a test needs a step that fails, is unknown to the caller
 * or is misnumbered, a short list made by twoSteps replaces the real one.
 */
#include "csa/serverdb/database_error.h"
#include "csa/serverdb/migrations.h"
#include "csa/serverdb/sql_query.h"
#include "test_database.h"

#include <QSqlQuery>
#include <QTest>

using namespace csa::serverdb;

namespace {

// Tables expected after the last step. The check runs one way: a missing table fails the test, an
// extra one goes unnoticed, so a table added by a new step is covered only once its name is listed
// here.
const QStringList kTables = {
    QStringLiteral("FUNCIONARIO"),   QStringLiteral("CLIENTE"),      QStringLiteral("LICENCAUSO"),
    QStringLiteral("INTECLIE"),      QStringLiteral("ATIVGERALCSA"), QStringLiteral("OPERADOR"),
    QStringLiteral("GRUPOPER"),      QStringLiteral("OPERGRUPOP"),   QStringLiteral("AUTORIZACAO"),
    QStringLiteral("AUTGRUPOP"),     QStringLiteral("SESSAOSERV"),   QStringLiteral("PROPOSTAKOV"),
    QStringLiteral("VERPROPKOV"),    QStringLiteral("TIPOSERV"),     QStringLiteral("SERVPROPKOV"),
    QStringLiteral("AGENDASERV"),    QStringLiteral("PROJETO"),      QStringLiteral("BASELINEPROJ"),
    QStringLiteral("ITCRONPRJ"),     QStringLiteral("CHTSERV"),      QStringLiteral("SERVPREST"),
    QStringLiteral("DESCSERVPREST"), QStringLiteral("ATIVCSA"),      QStringLiteral("HISTSERVPREST"),
};

bool hasTable(const QSqlDatabase& db, const QString& table) {
    // PostgreSQL folds unquoted names to lower case, so a table created as FUNCIONARIO is listed
    // as funcionario and an exact comparison would miss it.
    return db.tables().contains(table, Qt::CaseInsensitive);
}

// Builds steps 1 and 2, where step 1 creates T_ONE and the caller's script decides whether step 2
// succeeds or fails.
QList<MigrationStep> twoSteps(const QString& secondScript) {
    return {{1, QStringLiteral("first"),
             QStringLiteral("CREATE TABLE T_ONE (\n    CD VARCHAR(5) NOT NULL\n);\n")},
            {2, QStringLiteral("second"), secondScript}};
}

} // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name plus
// _data, which supplies its rows. Rename both together, or the test loses its rows.
class TestMigrations : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fromEmptyToLatest_data() { addBackendRows(); }
    void fromEmptyToLatest() {
        FETCH_BACKEND(backend);
        TestDatabase database(backend);
        // Version 0 means that no step has been applied, which is why step numbers start at 1.
        QCOMPARE(schemaVersion(database.db()), 0);

        migrate(database.db());

        QCOMPARE(schemaVersion(database.db()), latestSchemaVersion());
        for (const QString& table : kTables)
            QVERIFY2(hasTable(database.db(), table), qPrintable(table));
        QSqlQuery steps =
            runQuery(database.db(), QStringLiteral("SELECT version, description FROM schema_version "
                                                   "ORDER BY version"));
        // Walks the recorded rows and the step list side by side, which works because the query
        // sorts by version. The check after the loop catches rows beyond the last known step.
        for (const MigrationStep& step : schemaMigrations()) {
            QVERIFY(steps.next());
            QCOMPARE(steps.value(0).toInt(), step.version);
            QCOMPARE(steps.value(1).toString(), step.description);
        }
        QVERIFY(!steps.next());
        QSqlQuery authorisations = runQuery(
            database.db(), QStringLiteral("SELECT IDAUTGRUPOP FROM AUTORIZACAO ORDER BY IDAUTGRUPOP"));
        QStringList codes;
        while (authorisations.next())
            codes.append(authorisations.value(0).toString());
        // These codes are inserted by the migrations themselves, since the test adds no rows of
        // its own.
        QCOMPARE(codes, (QStringList{QStringLiteral("ACSA"), QStringLiteral("AUDP")}));
    }

    void secondRunChangesNothing_data() { addBackendRows(); }
    void secondRunChangesNothing() {
        FETCH_BACKEND(backend);
        TestDatabase database(backend);
        migrate(database.db());
        const QSqlDatabase other = database.openAnother(QStringLiteral("second"));
        migrate(other); // as a second server process starting later would
        QSqlQuery count = runQuery(database.db(), QStringLiteral("SELECT COUNT(*) FROM schema_version"));
        QVERIFY(count.next());
        // Steps are numbered from 1 without gaps and leave one row each, so the row count equals
        // the latest version. A step recorded twice would raise the count above it.
        QCOMPARE(count.value(0).toInt(), latestSchemaVersion());
    }

    void olderDatabaseIsBroughtUpKeepingItsData_data() { addBackendRows(); }
    void olderDatabaseIsBroughtUpKeepingItsData() {
        FETCH_BACKEND(backend);
        TestDatabase database(backend);
        // Stopping at version 2 imitates a database left by an earlier release. SERVPREST belongs
        // to a later step, so its absence here proves that the upgrade below has work to do.
        migrate(database.db(), schemaMigrations(), 2);
        QCOMPARE(schemaVersion(database.db()), 2);
        QVERIFY(!hasTable(database.db(), QStringLiteral("SERVPREST")));
        // Uses the columns as they stand at version 2. The row goes in before the remaining steps
        // run, so a step that dropped and recreated the table would lose it and fail the test.
        runQuery(database.db(),
                 QStringLiteral("INSERT INTO FUNCIONARIO (CDFUNC, CDEMPRESA, NMFUNC) VALUES (?, ?, ?)"),
                 {QStringLiteral("0000000123"), QStringLiteral("01"), QStringLiteral("Ana Souza")});

        migrate(database.db());

        QCOMPARE(schemaVersion(database.db()), latestSchemaVersion());
        QVERIFY(hasTable(database.db(), QStringLiteral("SERVPREST")));
        QSqlQuery kept =
            runQuery(database.db(), QStringLiteral("SELECT NMFUNC FROM FUNCIONARIO WHERE CDFUNC = ?"),
                     {QStringLiteral("0000000123")});
        QVERIFY(kept.next());
        QCOMPARE(kept.value(0).toString(), QStringLiteral("Ana Souza"));
    }

    void failingStepLeavesThePreviousVersion_data() { addBackendRows(); }
    void failingStepLeavesThePreviousVersion() {
        FETCH_BACKEND(backend);
        TestDatabase database(backend);
        // The first statement of step 2 is valid and the second names a table that does not exist.
        // The step therefore fails halfway, with T_TWO already created inside it.
        const auto steps = twoSteps(QStringLiteral("CREATE TABLE T_TWO (\n    CD VARCHAR(5) NOT NULL\n);\n"
                                                   "INSERT INTO T_MISSING (CD) VALUES ('x');\n"));
        try {
            migrate(database.db(), steps, 2);
            QFAIL("a failing step must throw");
        } catch (const DatabaseError& error) {
            // The message has to name the step that failed, not just pass on the database's own
            // error text.
            QVERIFY2(error.message().contains(QStringLiteral("versão 2")), qPrintable(error.message()));
        }
        // Step 1 stays committed although step 2 failed, so a step is its own transaction: one
        // transaction around the whole run would have taken T_ONE away as well.
        QCOMPARE(schemaVersion(database.db()), 1);
        QVERIFY(hasTable(database.db(), QStringLiteral("T_ONE")));
        QVERIFY2(!hasTable(database.db(), QStringLiteral("T_TWO")),
                 "the failed step must be rolled back whole");
    }

    void newerDatabaseIsRefused_data() { addBackendRows(); }
    void newerDatabaseIsRefused() {
        FETCH_BACKEND(backend);
        TestDatabase database(backend);
        migrate(database.db(), twoSteps(QStringLiteral("CREATE TABLE T_TWO (\n    CD VARCHAR(5)\n);\n")), 2);
        // The database is at version 2, but the list is cut to step 1, as in a program older than
        // the database. migrate must throw instead of finding nothing to do, and must leave the
        // version alone.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, migrate(database.db(), twoSteps({}).mid(0, 1), 1));
        QCOMPARE(schemaVersion(database.db()), 2);
    }

    void stepsMustBeNumberedInOrder() {
        TestDatabase database(Backend::Sqlite);
        QList<MigrationStep> gap = twoSteps(QStringLiteral("CREATE TABLE T_TWO (\n    CD VARCHAR(5)\n);\n"));
        gap[1].version = 3;
        // The target is 1 and step 1 is itself valid, yet the call must throw because the list
        // goes from 1 to 3. The version still being 0 shows that the whole list is checked before
        // a step is applied.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, migrate(database.db(), gap, 1));
        QCOMPARE(schemaVersion(database.db()), 0);
    }

    void sqliteTranslation_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("expected");
        // SQLite has no timestamp type, so a CHECK guards the text. IS matters: malformed text
        // makes strftime return NULL, and a CHECK accepts the NULL that = would give, whereas IS
        // gives false. The '+0 days' modifier normalises the date, so 2023-02-30 becomes
        // 2023-03-02 and no longer equals its own first ten characters.
        QTest::newRow("timestamp")
            << QStringLiteral("CREATE TABLE T (\n    DT TIMESTAMP(3) NOT NULL\n)")
            << QStringLiteral("CREATE TABLE T (\n    DT TEXT CHECK (strftime('%Y-%m-%dT%H:%M:%f', "
                              "DT) IS DT AND date(DT, '+0 days') IS substr(DT, 1, 10)) NOT NULL\n)");
        // SQLite ignores the length in VARCHAR(40), so the limit is repeated as a CHECK, placed
        // before NOT NULL when the column has one.
        QTest::newRow("varchar")
            << QStringLiteral("CREATE TABLE T (\n    NM VARCHAR(40),\n    CD VARCHAR(2) NOT NULL\n)")
            << QStringLiteral("CREATE TABLE T (\n    NM VARCHAR(40) CHECK (LENGTH(NM) <= 40),\n"
                              "    CD VARCHAR(2) CHECK (LENGTH(CD) <= 2) NOT NULL\n)");
        QTest::newRow("blob and real")
            << QStringLiteral("CREATE TABLE T (\n    DS BYTEA,\n    VR DOUBLE PRECISION\n)")
            << QStringLiteral("CREATE TABLE T (\n    DS BLOB,\n    VR REAL\n)");
        // A table constraint starts with a keyword where a column line has its name, and must not
        // be taken for a column.
        QTest::newRow("constraint lines untouched")
            << QStringLiteral("CREATE TABLE T (\n    CONSTRAINT CK_T CHECK (A > 0)\n)")
            << QStringLiteral("CREATE TABLE T (\n    CONSTRAINT CK_T CHECK (A > 0)\n)");
    }
    void sqliteTranslation() {
        QFETCH(QString, script);
        QFETCH(QString, expected);
        QCOMPARE(scriptStatements(script, Backend::Sqlite), QStringList{expected});
        // Scripts are written in PostgreSQL's dialect, so for that backend the same text must come
        // back unaltered.
        QCOMPARE(scriptStatements(script, Backend::Postgresql), QStringList{script});
    }

    void scriptSplitting() {
        // The semicolon inside the comment must not end a statement, and the comment after the
        // last statement must not produce an empty one. The statements come back without their
        // closing semicolons.
        const QString script =
            QStringLiteral("-- a comment; with a semicolon\nCREATE TABLE A (\n    X INTEGER\n);\n\n"
                           "INSERT INTO A (X) VALUES (1);\n  -- trailing comment\n");
        QCOMPARE(scriptStatements(script, Backend::Postgresql),
                 (QStringList{QStringLiteral("CREATE TABLE A (\n    X INTEGER\n)"),
                              QStringLiteral("INSERT INTO A (X) VALUES (1)")}));
    }

    // A marked statement goes to its backend only; a function body keeps its inner statements.
    void backendStatementsAndFunctionBodies() {
        // The last INSERT has no marker and follows a marked statement, which shows that a marker
        // covers just the next statement. The semicolons before END and within the $$ body must
        // not split their statements.
        const QString script = QStringLiteral(
            "CREATE TABLE A (\n    X INTEGER\n);\n"
            "-- backend: sqlite\nCREATE TRIGGER T BEFORE DELETE ON A\nBEGIN SELECT RAISE(ABORT, 'no'); END;\n"
            "-- backend: postgresql\nCREATE FUNCTION F() RETURNS TRIGGER LANGUAGE plpgsql AS $$\nBEGIN\n"
            "    RAISE EXCEPTION 'no';\nEND\n$$;\n"
            "INSERT INTO A (X) VALUES (1);\n");
        const QString table = QStringLiteral("CREATE TABLE A (\n    X INTEGER\n)");
        const QString insert = QStringLiteral("INSERT INTO A (X) VALUES (1)");
        QCOMPARE(scriptStatements(script, Backend::Sqlite),
                 (QStringList{table,
                              QStringLiteral("CREATE TRIGGER T BEFORE DELETE ON A\n"
                                             "BEGIN SELECT RAISE(ABORT, 'no'); END"),
                              insert}));
        QCOMPARE(scriptStatements(script, Backend::Postgresql),
                 (QStringList{table,
                              QStringLiteral("CREATE FUNCTION F() RETURNS TRIGGER LANGUAGE plpgsql AS $$\n"
                                             "BEGIN\n    RAISE EXCEPTION 'no';\nEND\n$$"),
                              insert}));
    }
};

// Runs without a GUI application object, so no display is needed. The moc include below is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestMigrations)
#include "tst_migrations.moc"

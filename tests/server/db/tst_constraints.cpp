/*
 * Checks that the schema itself refuses bad data, on SQLite and on PostgreSQL. Most tests take a
 * valid row for a table, alter it and expect insertRow to throw DatabaseError; the unaltered rows
 * are tested as well, so a refusal can be put down to the alteration. Those tests share one
 * migrated database for each backend and undo their work by leaving a Transaction without a
 * commit. Tests that go on after a refused statement, or that delete rows, build a database of
 * their own.
 */
#include "csa/serverdb/database_error.h"
#include "csa/serverdb/migrations.h"
#include "csa/serverdb/sql_query.h"
#include "csa/serverdb/transaction.h"
#include "reference_rows.h"
#include "test_database.h"

#include <QTest>
#include <memory>

using namespace csa::serverdb;

namespace {

QVariant s(const char* text) {
    return QString::fromUtf8(text);
}

// The keys must not clash with the reference rows, so clients and employees continue at 3 and the
// schedule item at 00002. A table named in the test rows needs a branch here: the empty map at the
// end makes no valid INSERT, and a test that expects a refusal would then see one for the wrong
// reason.
QVariantMap validRow(const QString& table) {
    if (table == QLatin1String("SERVPREST"))
        return validServiceRecord();
    if (table == QLatin1String("ATIVCSA"))
        return validActivity();
    if (table == QLatin1String("CLIENTE"))
        return {{"CDCLIENTE", s("00000003")},
                {"NRINSJURCLIE", s("11444777000161")},
                {"IDTPIJURCLIE", s("J")},
                {"NMFANTCLIE", s("Editora Planalto")}};
    if (table == QLatin1String("FUNCIONARIO"))
        return {{"CDFUNC", s("0000000003")},
                {"CDEMPRESA", s("01")},
                {"NMFUNC", s("Rita Alves")},
                {"DTADMISFUNC", s("2020-03-02T00:00:00.000")}};
    if (table == QLatin1String("AUTGRUPOP"))
        return {{"CDGRUPOPER", s("G1")}, {"IDAUTGRUPOP", s("ACSA")}};
    // Salt and hash are bound as bytes. 16 bytes is the shortest salt that is accepted, and 32
    // bytes is the size of a SHA-256 result.
    if (table == QLatin1String("OPERADOR"))
        return {{"CDOPERADOR", s("OPER2")},
                {"NMOPERADOR", s("Operador Dois")},
                {"DSALGSENHA", s("PBKDF2-HMAC-SHA256")},
                {"QTITERSENHA", 1000},
                {"DSSALTSENHA", QByteArray(16, 'a')},
                {"DSHASHSENHA", QByteArray(32, 'b')},
                {"DTHRSENHAOPER", s("2026-12-01T10:00:00.000")},
                {"IDATIVOOPER", s("S")}};
    // OPER1 comes from the reference rows, as a session must belong to an operator. The hash has
    // the 64 characters that the column asks for.
    if (table == QLatin1String("SESSAOSERV"))
        return {{"DSHASHTOKEN", QString(64, QLatin1Char('f'))},
                {"CDOPERADOR", s("OPER1")},
                {"DTHRCRIASESS", s("2026-12-01T10:00:00.000")},
                {"DTHREXPIRSESS", s("2026-12-01T18:00:00.000")},
                {"IDREVOGSESS", s("N")}};
    if (table == QLatin1String("ITCRONPRJ"))
        return {{"CDFILIAL", s("0001")},
                {"CDPROJETO", s("PRJ1")},
                {"NRBASELINEPR", s("001")},
                {"CDVERCRONPRJ", s("001")},
                {"CDSEQCRONPRJ", s("00002")},
                {"DSITCRONOPRJ", s("Testes integrados")},
                {"DTINIITCRPRJ", s("2026-12-01T00:00:00.000")},
                {"DTFINITCRPRJ", s("2026-12-10T00:00:00.000")},
                {"VRPERCONCPRJ", 0.0},
                {"CDFUNC", s("0000000001")}};
    return {};
}

// A migrated database with the reference rows, plus the valid CSA when `table` refers to it.
struct Fixture {
    // The tables must exist before the reference rows go in, so migrate comes first.
    explicit Fixture(Backend backend)
        : database(backend) {
        migrate(database.db());
        insertReferenceRows(database.db());
    }
    // Called inside the test's transaction, so this service record disappears together with the
    // row under test. The other tables need only the reference rows.
    void prepareFor(const QString& table) {
        if (table == QLatin1String("ATIVCSA"))
            insertRow(database.db(), QStringLiteral("SERVPREST"), validServiceRecord());
    }
    TestDatabase database;
};

// changes replaces or adds columns and removed then takes columns out, so a column named in both
// ends up missing. table and name also form the label of the row in the test's output.
struct Case {
    const char* table;
    const char* name;
    QVariantMap changes;
    QStringList removed;
};

// Each case should break one rule and keep the others, since the test sees only that the row was
// refused and not why. That is why some change two columns: the activity that starts on 30
// November also ends that day, at 23:30, so its end still follows its start, and the record moved
// to client 00000002 also takes PRJ2, so only the proposal is wrong.
QList<Case> refusedCases() {
    // One character more than the 50 that the reference and the trade name may have.
    const QString longName(51, QLatin1Char('x'));
    // Limits are tried close to the edge where it matters: an exit at 08:00 for an entry at 08:00
    // is refused, so the end must be strictly later. A percentage of 101 is already too much. A
    // shift may run past midnight, as the valid record does, but may not begin before the service
    // date. Groups of columns that refer to another row must be complete: a project without its
    // branch is refused and not ignored.
    return {
        {"SERVPREST", "unknown situation", {{"IDSITSERVPREST", s("X")}}, {}},
        {"SERVPREST", "unknown verdict", {{"IDRESUAUDITCSA", s("OK")}}, {}},
        {"SERVPREST", "NC with a blank observation", {{"DSOBSAUDITCSA", s("   ")}}, {}},
        {"SERVPREST", "NC without observation", {}, {"DSOBSAUDITCSA"}},
        {"SERVPREST", "verdict without auditor", {{"IDRESUAUDITCSA", s("CO")}}, {"CDOPERAUDITCSA"}},
        {"SERVPREST", "verdict without audit time", {}, {"DTHRAUDITCSA"}},
        {"SERVPREST", "exit before entry", {{"DTHRSAID1TUR", s("2026-12-01T07:00:00.000")}}, {}},
        {"SERVPREST", "exit equal to entry", {{"DTHRSAID1TUR", s("2026-12-01T08:00:00.000")}}, {}},
        {"SERVPREST", "entry without exit", {}, {"DTHRSAID1TUR"}},
        {"SERVPREST", "2nd shift without a 1st", {}, {"DTHRENTR1TUR", "DTHRSAID1TUR"}},
        {"SERVPREST", "2nd shift before the 1st ends", {{"DTHRENTR2TUR", s("2026-12-01T11:00:00.000")}}, {}},
        {"SERVPREST", "shift before the service date", {{"DTHRENTR1TUR", s("2026-11-30T23:00:00.000")}}, {}},
        {"SERVPREST",
         "billed exit before entry",
         {{"DTHRENTR1FAT", s("2026-12-01T10:00:00.000")}, {"DTHRSAID1FAT", s("2026-12-01T09:00:00.000")}},
         {}},
        {"SERVPREST", "CSA number not 5 characters", {{"NRSERVPREST", s("1")}}, {}},
        {"SERVPREST", "impossible service date", {{"DTSERVPREST", s("2026-02-30T00:00:00.000")}}, {}},
        {"SERVPREST", "unknown employee", {{"CDFUNC", s("0000000099")}}, {}},
        {"SERVPREST", "employee of another company", {{"CDEMPRESA", s("02")}}, {}},
        {"SERVPREST", "unknown branch of the client", {{"NRLICENCAUSO", s("0000000009")}}, {}},
        {"SERVPREST", "unknown representative of the client", {{"CDINTECLIE", s("09")}}, {}},
        {"SERVPREST",
         "proposal of another client",
         {{"CDCLIENTE", s("00000002")}, {"CDPROJETO", s("PRJ2")}},
         {}},
        {"SERVPREST", "project of another client", {{"CDPROJETO", s("PRJ2")}}, {}},
        {"SERVPREST", "baseline not of the project", {{"NRBASELINEPR", s("002")}}, {}},
        {"SERVPREST", "baseline without project", {}, {"CDPROJETO", "CDFILIAL"}},
        {"SERVPREST", "project without its branch", {}, {"CDFILIAL"}},
        {"SERVPREST", "version without proposal", {}, {"NRPROPOSKOV"}},
        {"SERVPREST", "service type not contracted in the version", {{"CDTIPOSERV", s("002")}}, {}},
        {"SERVPREST", "contracted service without its sequence", {}, {"NRSEQAGESERV"}},
        {"SERVPREST", "negative approved hours", {{"QTHRAPROFATU", -1.0}}, {}},
        {"SERVPREST", "unknown operator", {{"CDOPERINCLCSA", s("NINGUEM")}}, {}},
        {"SERVPREST", "reference longer than 50", {{"DSREFERENCIA", longName}}, {}},
        {"CLIENTE", "11 digits for a company", {{"NRINSJURCLIE", s("11144477735")}}, {}},
        {"CLIENTE", "14 digits for a person", {{"IDTPIJURCLIE", s("F")}}, {}},
        {"CLIENTE", "number with its mask", {{"NRINSJURCLIE", s("11.444.777/0001-61")}}, {}},
        {"CLIENTE", "number with a letter", {{"NRINSJURCLIE", s("1144477700016A")}}, {}},
        {"CLIENTE", "unknown person type", {{"IDTPIJURCLIE", s("X")}}, {}},
        {"CLIENTE", "blank trade name", {{"NMFANTCLIE", s("   ")}}, {}},
        {"CLIENTE", "trade name longer than 50", {{"NMFANTCLIE", longName}}, {}},
        {"CLIENTE", "registration already used", {{"NRINSJURCLIE", s("11222333000181")}}, {}},
        {"FUNCIONARIO", "code not padded to 10", {{"CDFUNC", s("3")}}, {}},
        {"FUNCIONARIO", "company code of one character", {{"CDEMPRESA", s("1")}}, {}},
        {"FUNCIONARIO", "dismissed before hired", {{"DTDESLFUNC", s("2019-01-01T00:00:00.000")}}, {}},
        {"FUNCIONARIO", "name longer than 40", {{"NMFUNC", QString(41, QLatin1Char('n'))}}, {}},
        {"ATIVCSA", "end before start", {{"DTHRFIMAPROCSA", s("2026-12-01T07:00:00.000")}}, {}},
        {"ATIVCSA", "end equal to start", {{"DTHRFIMAPROCSA", s("2026-12-01T08:00:00.000")}}, {}},
        {"ATIVCSA",
         "start before the service date",
         {{"DTHRINIAPROCSA", s("2026-11-30T23:00:00.000")}, {"DTHRFIMAPROCSA", s("2026-11-30T23:30:00.000")}},
         {}},
        {"ATIVCSA", "percentage above 100", {{"VRPERCCONCL", 150.0}}, {}},
        {"ATIVCSA", "negative percentage", {{"VRPERCCONCL", -5.0}}, {}},
        {"ATIVCSA", "project item and general activity", {{"CDATIVGERALCSA", s("0001")}}, {}},
        {"ATIVCSA",
         "neither project item nor general activity",
         {},
         {"CDFILIAL", "CDPROJETO", "NRBASELINEPR", "CDVERCRONPRJ", "CDSEQCRONPRJ"}},
        {"ATIVCSA", "part of a project item", {}, {"CDSEQCRONPRJ"}},
        {"ATIVCSA", "unknown schedule item", {{"CDSEQCRONPRJ", s("00009")}}, {}},
        {"ATIVCSA", "billed flag other than S or N", {{"IDCSAFATURADA", s("X")}}, {}},
        {"ATIVCSA", "kind other than A, O or S", {{"IDATIVGERALCSA", s("Z")}}, {}},
        {"ATIVCSA", "activity of no CSA", {{"NRSERVPREST", s("00009")}}, {}},
        {"AUTGRUPOP", "unknown authorisation", {{"IDAUTGRUPOP", s("XXXX")}}, {}},
        {"AUTGRUPOP", "unknown group", {{"CDGRUPOPER", s("G9")}}, {}},
        {"OPERADOR", "code with a leading blank", {{"CDOPERADOR", s(" OPER2")}}, {}},
        {"OPERADOR", "code longer than 12", {{"CDOPERADOR", s("OPERADOR12345")}}, {}},
        {"OPERADOR", "salt shorter than 16 bytes", {{"DSSALTSENHA", QByteArray(8, 'a')}}, {}},
        {"OPERADOR", "no iterations", {{"QTITERSENHA", 0}}, {}},
        {"OPERADOR", "active flag other than S or N", {{"IDATIVOOPER", s("X")}}, {}},
        {"SESSAOSERV", "expiry before creation", {{"DTHREXPIRSESS", s("2026-12-01T09:00:00.000")}}, {}},
        {"SESSAOSERV", "token hash of wrong length", {{"DSHASHTOKEN", s("abc")}}, {}},
        {"ITCRONPRJ", "percentage above 100", {{"VRPERCONCPRJ", 101.0}}, {}},
        {"ITCRONPRJ", "planned end before start", {{"DTFINITCRPRJ", s("2026-11-01T00:00:00.000")}}, {}},
    };
}

// -1 stands for a query that gave no row, so that it cannot pass for the 0 that the callers
// expect. A statement that fails throws in runQuery.
int countRows(const QSqlDatabase& db, const QString& table) {
    QSqlQuery query = runQuery(db, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace

class TestConstraints : public QObject {
    Q_OBJECT

    // One database per backend; each case runs in a transaction that is rolled back.
    std::unique_ptr<Fixture> m_shared[2];

    // The database is built when a test first asks for it, which spares the migrations for each
    // row. Call it after FETCH_BACKEND, which has by then skipped a backend that cannot be used
    // here. If the construction throws, the slot stays empty and the next test tries again.
    Fixture& shared(Backend backend) {
        auto& slot = m_shared[backend == Backend::Sqlite ? 0 : 1];
        if (!slot)
            slot = std::make_unique<Fixture>(backend);
        return *slot;
    }

private Q_SLOTS:
    // Releases the databases at the end of the run, while the application and the PostgreSQL
    // cluster still exist for their connections to be closed.
    void cleanupTestCase() {
        for (auto& slot : m_shared)
            slot.reset();
    }

    // Eight tables on two backends give 16 rows, each named like "sqlite: CLIENTE".
    void validRowsAreAccepted_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("table");
        for (const char* backend : {"sqlite", "postgresql"}) {
            for (const char* table : {"SERVPREST", "ATIVCSA", "CLIENTE", "FUNCIONARIO", "AUTGRUPOP",
                                      "OPERADOR", "SESSAOSERV", "ITCRONPRJ"})
                QTest::addRow("%s: %s", backend, table)
                    << QString::fromLatin1(backend) << QString::fromLatin1(table);
        }
    }
    // There is nothing to compare: a refused row throws out of insertRow and fails the test.
    // badRowsAreRefused leans on this result, because an alteration proves something only if the
    // row was good before it.
    void validRowsAreAccepted() {
        FETCH_BACKEND(backend);
        QFETCH(QString, table);
        Fixture& fixture = shared(backend);
        Transaction transaction(fixture.database.db());
        fixture.prepareFor(table);
        insertRow(fixture.database.db(), table, validRow(table));
    }

    // The cases are the same for both backends, so a rule kept by one schema and forgotten in the
    // other shows up as a failure under that backend's name.
    void badRowsAreRefused_data() {
        QTest::addColumn<QString>("backendName");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariantMap>("changes");
        QTest::addColumn<QStringList>("removed");
        for (const char* backend : {"sqlite", "postgresql"}) {
            for (const Case& c : refusedCases())
                QTest::addRow("%s: %s: %s", backend, c.table, c.name)
                    << QString::fromLatin1(backend) << QString::fromLatin1(c.table) << c.changes << c.removed;
        }
    }
    // The preparation stands outside the expected exception, so a service record that cannot be
    // stored fails the test and does not count as the refusal. Each row needs its own transaction:
    // PostgreSQL accepts no further statements in one after an error, and the rollback gives the
    // next row a usable connection.
    void badRowsAreRefused() {
        FETCH_BACKEND(backend);
        QFETCH(QString, table);
        QFETCH(QVariantMap, changes);
        QFETCH(QStringList, removed);
        Fixture& fixture = shared(backend);
        Transaction transaction(fixture.database.db());
        fixture.prepareFor(table);
        QVariantMap row = validRow(table);
        // Inserting a map overwrites the columns that are already there and adds the new ones,
        // such as the billed times that the valid record lacks.
        row.insert(changes);
        for (const QString& column : removed)
            row.remove(column);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, insertRow(fixture.database.db(), table, row));
    }

    // SQLite has no date type and would store any text, so the form is kept only by the schema's
    // own checks. The last value has the right form but names a 31st of April, so the calendar has
    // to be checked too.
    void sqliteKeepsOneDateTimeForm_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("blank between date and time") << QStringLiteral("2026-12-01 00:00:00.000");
        QTest::newRow("without milliseconds") << QStringLiteral("2026-12-01T00:00:00");
        QTest::newRow("Brazilian date") << QStringLiteral("01/12/2026");
        QTest::newRow("not a date") << QStringLiteral("amanhã");
        QTest::newRow("no such day") << QStringLiteral("2026-04-31T00:00:00.000");
    }
    // No backend is fetched or skipped, since SQLite is reported as usable in any case. Only the
    // hiring date is replaced, in a row that has no dismissal date to be compared with it.
    void sqliteKeepsOneDateTimeForm() {
        QFETCH(QString, value);
        Fixture& fixture = shared(Backend::Sqlite);
        Transaction transaction(fixture.database.db());
        QVariantMap row = validRow(QStringLiteral("FUNCIONARIO"));
        row.insert(QStringLiteral("DTADMISFUNC"), value);
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 insertRow(fixture.database.db(), QStringLiteral("FUNCIONARIO"), row));
    }

    void duplicateServiceRecordIsRefused_data() { addBackendRows(); }
    // Uses its own database and no transaction, because on PostgreSQL the refused duplicate would
    // spoil the transaction and the last insert would fail with it.
    void duplicateServiceRecordIsRefused() {
        FETCH_BACKEND(backend);
        Fixture fixture(backend);
        insertRow(fixture.database.db(), QStringLiteral("SERVPREST"), validServiceRecord());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, insertRow(fixture.database.db(), QStringLiteral("SERVPREST"),
                                                          validServiceRecord()));
        // Only the number differs, 00002 for 00001, and the row is accepted: employee, client and
        // date may repeat as long as the number does not.
        QVariantMap second = validServiceRecord();
        second.insert(QStringLiteral("NRSERVPREST"), QStringLiteral("00002"));
        insertRow(fixture.database.db(), QStringLiteral("SERVPREST"), second);
    }

    void deletingAServiceRecordRemovesItsDetail_data() { addBackendRows(); }
    void deletingAServiceRecordRemovesItsDetail() {
        FETCH_BACKEND(backend);
        Fixture fixture(backend);
        // Declared after the fixture, so this copy of the handle is gone before the fixture closes
        // the connection.
        const QSqlDatabase db = fixture.database.db();
        const QVariantMap record = validServiceRecord();
        insertRow(db, QStringLiteral("SERVPREST"), record);
        insertRow(db, QStringLiteral("ATIVCSA"), validActivity());
        // The description shares the five key columns with the service record, so they are copied
        // from it and the two cannot drift apart.
        QVariantMap description;
        for (const char* key : {"CDEMPRESA", "CDFUNC", "CDCLIENTE", "DTSERVPREST", "NRSERVPREST"})
            description.insert(QString::fromLatin1(key), record.value(QString::fromLatin1(key)));
        description.insert(QStringLiteral("DSSERVPREST"), QByteArray("{\\rtf1 x\\par}"));
        insertRow(db, QStringLiteral("DESCSERVPREST"), description);

        // Only SERVPREST is named. The activity and the description have to be removed by the
        // database itself, through their references. Employee and number are enough to find the
        // record, as it is the only one stored.
        runQuery(db, QStringLiteral("DELETE FROM SERVPREST WHERE CDFUNC = ? AND NRSERVPREST = ?"),
                 {record.value(QStringLiteral("CDFUNC")), record.value(QStringLiteral("NRSERVPREST"))});

        QCOMPARE(countRows(db, QStringLiteral("ATIVCSA")), 0);
        QCOMPARE(countRows(db, QStringLiteral("DESCSERVPREST")), 0);
    }

    void usedReferencesCannotBeDeleted_data() { addBackendRows(); }
    // The service record names OPER1 as the one who entered and audited it, and PRJ1 as its
    // project. Without a transaction around them, the second DELETE is judged by itself and does
    // not fail merely because the first one did.
    void usedReferencesCannotBeDeleted() {
        FETCH_BACKEND(backend);
        Fixture fixture(backend);
        insertRow(fixture.database.db(), QStringLiteral("SERVPREST"), validServiceRecord());
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 runQuery(fixture.database.db(),
                                          QStringLiteral("DELETE FROM OPERADOR WHERE CDOPERADOR = ?"),
                                          {QStringLiteral("OPER1")}));
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 runQuery(fixture.database.db(),
                                          QStringLiteral("DELETE FROM PROJETO WHERE CDPROJETO = ?"),
                                          {QStringLiteral("PRJ1")}));
    }
};

QTEST_GUILESS_MAIN(TestConstraints)
#include "tst_constraints.moc"

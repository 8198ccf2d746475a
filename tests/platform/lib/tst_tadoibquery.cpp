/*
 * Runs TADOIBQuery, toPositional and the dbgeral connection functions against a small SQLite file.
 * The file is filled through its own writable connection, which is dropped before dbgeral opens
 * the same path; the queries then go through dbgeral unless a test points them elsewhere. Qt Test
 * runs the slots in declaration order and they share that one open connection, so a slot that
 * closes or redirects it has to put it back before it ends. No test changes the rows, and several
 * rely on there being five. The last slot aims at a PostgreSQL port where the connection is
 * expected to fail.
 */
#include "csa/data/datetime.h"
#include "csa/data/errors.h"
#include "csa/lib/dbgeral.h"
#include "csa/lib/named_parameters.h"
#include "csa/lib/tadoibquery.h"

#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace csa;

namespace {

// P_TCDFUNC switches the code filter off: with 'T' the parenthesis holds for each row, and with
// other text only an exact CDFUNC passes. The two conditions after it apply either way, so a
// dismissed employee or one of company 02 is not found even by exact code.
const QString employeeSql = QStringLiteral("SELECT CDFUNC, NMFUNC FROM FUNCIONARIO\n"
                                           "WHERE (CDFUNC = :P_CDFUNC OR :P_TCDFUNC = 'T')\n"
                                           "AND DTDESLFUNC IS NULL AND CDEMPRESA = '01'\n"
                                           "ORDER BY CDFUNC");

// Runs fixed statements on a writable connection of the fixture database.
void execAll(const QSqlDatabase& db, const QStringList& statements) {
    // The query object lives for one statement only, so none is left holding the connection when
    // the caller closes or removes it.
    for (const QString& statement : statements) {
        QSqlQuery query(db);
        // qFatal aborts the whole run: with part of the fixture missing, later failures would
        // point at the wrong cause.
        if (!query.exec(statement))
            qFatal("fixture statement failed: %s", qPrintable(query.lastError().text()));
    }
}

// Reads one field from all the rows, starting at first() so that the result does not depend on
// where the cursor stood. It leaves the set at eof, so a caller that wants a current row
// afterwards has to move back.
QStringList column(RecordSet& set, const QString& name) {
    QStringList values;
    for (set.first(); !set.eof(); set.next())
        values << set.field(name).asString();
    return values;
}

} // namespace

class TestTADOIBQuery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void positional_data();
    void positional();
    void employeeLookup_data();
    void employeeLookup();
    void repeatedParameterIsBoundEveryTime();
    void injectionFindsNothing_data();
    void injectionFindsNothing();
    void emptyTextIsNotNull();
    void writesAreRefused_data();
    void writesAreRefused();
    void databaseErrorsCarryDriverText_data();
    void databaseErrorsCarryDriverText();
    void unknownParameter();
    void declaredLayout();
    void declaredFieldMissing();
    void layoutFromColumns();
    void openWhenActiveKeepsRowsAndHooksFire();
    void setSqlKeepsParameterValues();
    void getTextHook();
    void closedDatabase();
    void openRefusals();
    void settingsFromIni();
    void passwordFileMustBeOwnerOnly();

private:
    // Deletes the directory and the files in it when the test object goes, which is after
    // cleanupTestCase has closed the database.
    QTemporaryDir m_dir;
    QString m_path;
};

// Leaves the connection open that the other slots use. If a QVERIFY fails here, Qt Test skips the
// test slots.
void TestTADOIBQuery::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("geral.sqlite"));
    {
        // The inner scope ends this handle's life before removeDatabase is called; Qt warns and
        // breaks a connection that is removed while a handle to it still exists.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(m_path);
        QVERIFY(db.open());
        // Five rows, each with a purpose: two current employees of company 01, one dismissed
        // (DTDESLFUNC set), one of company 02, and one whose code is the name of the first, for
        // the test that compares both columns with a single parameter. The NULLs in the last three
        // rows serve the declared layout test.
        execAll(db,
                {
                    QStringLiteral(
                        "CREATE TABLE FUNCIONARIO (CDFUNC TEXT, NMFUNC TEXT, CDEMPRESA TEXT, DTDESLFUNC TEXT,"
                        " DTADMISSAO TEXT, QTHORAS REAL, NRDEPEND INTEGER)"),
                    QStringLiteral("INSERT INTO FUNCIONARIO VALUES ('0000000123', 'Ana Souza', '01', NULL,"
                                   " '2020-02-03T08:30:00', 7.5, 2)"),
                    QStringLiteral("INSERT INTO FUNCIONARIO VALUES ('0000000200', 'Bruno Lima', '01', NULL,"
                                   " '2021-07-01', 8, 0)"),
                    QStringLiteral(
                        "INSERT INTO FUNCIONARIO VALUES ('0000000300', 'Carla Dias', '01', '2023-01-31',"
                        " NULL, NULL, NULL)"),
                    QStringLiteral(
                        "INSERT INTO FUNCIONARIO VALUES ('0000000400', 'Davi Reis', '02', NULL, NULL, 6, 1)"),
                    QStringLiteral(
                        "INSERT INTO FUNCIONARIO VALUES ('Ana Souza', 'Nome como código', '01', NULL, NULL,"
                        " NULL, NULL)"),
                });
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    // Only the path is filled in, so the test also relies on the default driver being the SQLite
    // one.
    dbgeral::Settings settings;
    settings.path = m_path;
    dbgeral::open(settings);
    QVERIFY(dbgeral::isOpen());
}

void TestTADOIBQuery::cleanupTestCase() {
    dbgeral::close();
}

// Each row gives a statement, the text expected after its markers become question marks, and the
// names in the order of those marks.
void TestTADOIBQuery::positional_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("names");
    // Names come back in upper case however they were written: :p_a gives P_A. A digit is accepted
    // after the first letter, as in :B1.
    QTest::newRow("plain") << "A = :p_a AND B = :B1"
                           << "A = ? AND B = ?" << QStringList{"P_A", "B1"};
    // A repeated marker yields one name per occurrence, because every question mark takes a value
    // of its own: two marks, two times X.
    QTest::newRow("repeated") << ":X OR :x"
                              << "? OR ?" << QStringList{"X", "X"};
    QTest::newRow("inside quotes") << "A = ':NOT' AND B = \":NOR\" AND C = :YES"
                                   << "A = ':NOT' AND B = \":NOR\" AND C = ?" << QStringList{"YES"};
    // The doubled quote stands for a quote inside the literal and does not end it, so :NOT is
    // still text and only :YES is replaced.
    QTest::newRow("doubled quote") << "A = 'it''s :NOT' AND :YES"
                                   << "A = 'it''s :NOT' AND ?" << QStringList{"YES"};
    // The double colon is PostgreSQL's cast operator. Taking its second colon as the start of a
    // marker would turn the type name into a parameter.
    QTest::newRow("cast") << "A::text = :V"
                          << "A::text = ?" << QStringList{"V"};
    QTest::newRow("comments") << "-- :NOT\nA = :YES /* :NOR */"
                              << "-- :NOT\nA = ? /* :NOR */" << QStringList{"YES"};
    // A colon followed by a space or a digit starts no marker, so both ": " and ":1" pass through
    // unchanged and no name is reported.
    QTest::newRow("time literal and lone colon") << "'12:30' || : || :1"
                                                 << "'12:30' || : || :1" << QStringList{};
    // A quote that is never closed runs to the end of the text, so the marker in it stays and the
    // database receives the statement as it was written.
    QTest::newRow("unterminated quote") << "A = ':P"
                                        << "A = ':P" << QStringList{};
}

void TestTADOIBQuery::positional() {
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QFETCH(QStringList, names);
    // The two results belong together: the name at index i is the parameter for question mark i,
    // which is why the order is compared and not just the set.
    const PositionalSql result = toPositional(sql);
    QCOMPARE(result.sql, expected);
    QCOMPARE(result.names, names);
}

void TestTADOIBQuery::employeeLookup_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("all");
    QTest::addColumn<QStringList>("found");
    // The code is empty here, so only the 'T' lets rows through. Of the five, 0000000300 drops out
    // as dismissed and 0000000400 as company 02; digits sort before letters, which puts the code
    // "Ana Souza" last.
    QTest::newRow("every current employee of 01")
        << ""
        << "T" << QStringList{"0000000123", "0000000200", "Ana Souza"};
    QTest::newRow("exact code") << "0000000123"
                                << "" << QStringList{"0000000123"};
    QTest::newRow("dismissed") << "0000000300"
                               << "" << QStringList{};
    QTest::newRow("other company") << "0000000400"
                                   << "" << QStringList{};
    // CDFUNC is text, so '123' and '0000000123' differ. The query does not pad the value to the
    // declared width of 10.
    QTest::newRow("unpadded code") << "123"
                                   << "" << QStringList{};
}

void TestTADOIBQuery::employeeLookup() {
    QFETCH(QString, code);
    QFETCH(QString, all);
    QFETCH(QStringList, found);
    TADOIBQuery qry(QStringLiteral("qryFuncionario"), {stringField("CDFUNC", 10), stringField("NMFUNC", 40)});
    qry.setSQL(employeeSql);
    // The names are known as soon as the statement is set, before anything is sent to the
    // database.
    QCOMPARE(qry.paramNames(), QStringList({"P_CDFUNC", "P_TCDFUNC"}));
    // Closing a query that was never opened has to be harmless, since callers close first and then
    // set parameters.
    qry.Close();
    qry.ParamByName(QStringLiteral("P_CDFUNC")).setAsString(code);
    // setParam is the short way to the same parameters that ParamByName returns; the test uses one
    // of each so that both feed a single Open.
    qry.setParam(QStringLiteral("P_TCDFUNC"), all);
    qry.Open();
    // Checked before column() walks the rows, so it describes the set as Open left it.
    QCOMPARE(qry.IsEmpty(), found.isEmpty());
    QCOMPARE(column(qry, QStringLiteral("CDFUNC")), found);
}

void TestTADOIBQuery::repeatedParameterIsBoundEveryTime() {
    TADOIBQuery qry(QStringLiteral("qry"));
    // The list form has to keep its lines apart: joined with nothing between them, the table name
    // and WHERE would run together and the statement would not parse.
    qry.setSQL(QStringList{QStringLiteral("SELECT CDFUNC FROM FUNCIONARIO"),
                           QStringLiteral("WHERE CDFUNC = :P_NOME OR NMFUNC = :P_NOME ORDER BY CDFUNC")});
    // Given in lower case and once, yet it must reach both question marks. The first employee
    // matches through NMFUNC and the last one through CDFUNC, so losing either binding would lose
    // a row.
    qry.setParam(QStringLiteral("p_nome"), QStringLiteral("Ana Souza"));
    qry.Open();
    QCOMPARE(column(qry, QStringLiteral("CDFUNC")), QStringList({"0000000123", "Ana Souza"}));
}

// Texts that would change the statement if they were pasted into it instead of being bound as
// values.
void TestTADOIBQuery::injectionFindsNothing_data() {
    QTest::addColumn<QString>("typed");
    // Pasted between quotes this would read CDFUNC = '' OR '1'='1', which is true for each row.
    QTest::newRow("always true") << "' OR '1'='1";
    QTest::newRow("closing parenthesis") << "x') OR ('1'='1";
    QTest::newRow("statement after") << "x'; DELETE FROM FUNCIONARIO; --";
    // The value looks like a marker of the same statement. It must be compared as text and not be
    // replaced in a second pass.
    QTest::newRow("named marker in the value") << ":P_TCDFUNC";
}

void TestTADOIBQuery::injectionFindsNothing() {
    QFETCH(QString, typed);
    TADOIBQuery qry(QStringLiteral("qryFuncionario"));
    qry.setSQL(employeeSql);
    qry.setParam(QStringLiteral("P_CDFUNC"), typed);
    // Anything but 'T' keeps the code filter on, so the typed text alone decides whether a row is
    // found.
    qry.setParam(QStringLiteral("P_TCDFUNC"), QString());
    qry.Open();
    QVERIFY(qry.IsEmpty());

    // An empty result alone would not show that the DELETE in the typed text was not carried out;
    // five remaining rows do.
    TADOIBQuery all(QStringLiteral("all"));
    all.setSQL(QStringLiteral("SELECT COUNT(*) AS N FROM FUNCIONARIO"));
    all.Open();
    QCOMPARE(all.field(QStringLiteral("N")).asInteger(), qint64(5));
}

// SQL tells '' from NULL. With empty text the condition '' = '' holds for all five rows; with NULL
// the comparison yields NULL, so no row passes and the count is 0.
void TestTADOIBQuery::emptyTextIsNotNull() {
    TADOIBQuery qry(QStringLiteral("qry"));
    qry.setSQL(QStringLiteral("SELECT COUNT(*) AS N FROM FUNCIONARIO WHERE :P = ''"));
    // A default-constructed QString is a null string to Qt, the case most easily bound as NULL by
    // mistake. setAsString must send it as empty text.
    qry.ParamByName(QStringLiteral("P")).setAsString(QString());
    qry.Open();
    QCOMPARE(qry.field(QStringLiteral("N")).asInteger(), qint64(5));
    // Without this Close the second Open would find the query active, keep the old rows and still
    // report 5.
    qry.Close();
    qry.ParamByName(QStringLiteral("P")).clear();
    qry.Open();
    QCOMPARE(qry.field(QStringLiteral("N")).asInteger(), qint64(0));
}

// Two of the statements carry the marker P and two have none, so refusal is tested with and
// without a bound value.
void TestTADOIBQuery::writesAreRefused_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("delete") << "DELETE FROM FUNCIONARIO";
    QTest::newRow("update") << "UPDATE FUNCIONARIO SET NMFUNC = :P";
    QTest::newRow("insert") << "INSERT INTO FUNCIONARIO (CDFUNC) VALUES (:P)";
    QTest::newRow("create") << "CREATE TABLE INTRUSO (A TEXT)";
}

void TestTADOIBQuery::writesAreRefused() {
    QFETCH(QString, sql);
    TADOIBQuery qry(QStringLiteral("qryEscrita"));
    qry.setSQL(sql);
    // Setting a parameter that the statement does not have throws, and that would happen outside
    // the try block below.
    if (qry.paramNames().contains(QStringLiteral("P")))
        qry.setParam(QStringLiteral("P"), QStringLiteral("x"));
    try {
        qry.Open();
        QFAIL("the write was not refused");
    } catch (const Error& error) {
        // "readonly" is from SQLite's own message, so the refusal comes from the way the
        // connection was opened and not from a check of the statement's text.
        QVERIFY2(error.message().contains(QStringLiteral("readonly"), Qt::CaseInsensitive),
                 qPrintable(error.message()));
        // The query's name is part of the message, which tells a reader of a log which query
        // failed.
        QVERIFY(error.message().contains(QStringLiteral("qryEscrita")));
    }
    QVERIFY(!qry.Active());
    TADOIBQuery count(QStringLiteral("count"));
    // Excluding 'x' makes the count notice an update as well as a delete: had either gone through,
    // no row would pass and the count would be 0.
    count.setSQL(QStringLiteral("SELECT COUNT(*) AS N FROM FUNCIONARIO WHERE NMFUNC <> 'x'"));
    count.Open();
    QCOMPARE(count.field(QStringLiteral("N")).asInteger(), qint64(5));
}

// The expected fragments are SQLite's wording, so these rows depend on the fixture's driver.
void TestTADOIBQuery::databaseErrorsCarryDriverText_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("driverText");
    QTest::newRow("syntax") << "SELEC CDFUNC FROM FUNCIONARIO"
                            << "syntax error";
    QTest::newRow("unknown table") << "SELECT * FROM NAOEXISTE"
                                   << "no such table";
    QTest::newRow("unknown column") << "SELECT NAOEXISTE FROM FUNCIONARIO"
                                    << "no such column";
}

void TestTADOIBQuery::databaseErrorsCarryDriverText() {
    QFETCH(QString, sql);
    QFETCH(QString, driverText);
    TADOIBQuery qry(QStringLiteral("qry"));
    qry.setSQL(sql);
    try {
        qry.Open();
        QFAIL("no error");
    } catch (const Error& error) {
        // Only a fragment is looked for, since the message may carry more than the driver's text;
        // on failure the whole message is printed.
        QVERIFY2(error.message().contains(driverText), qPrintable(error.message()));
        QCOMPARE(error.code(), QStringLiteral("database"));
    }
}

void TestTADOIBQuery::unknownParameter() {
    TADOIBQuery qry(QStringLiteral("qryFuncionario"));
    qry.setSQL(employeeSql);
    QVERIFY_THROWS_EXCEPTION(Error, qry.ParamByName(QStringLiteral("P_CDCLIENTE")));
    // P_CDFUNCX begins with the name of a real parameter, so a lookup that compared only the
    // beginning would wrongly accept it.
    QVERIFY_THROWS_EXCEPTION(Error, qry.setParam(QStringLiteral("P_CDFUNCX"), QString()));
}

// With declared fields, the declaration sets the order and the types and the statement only
// supplies values. Columns are matched by name without regard to case: nrdepend comes first in the
// SELECT and last in the layout.
void TestTADOIBQuery::declaredLayout() {
    TADOIBQuery qry(QStringLiteral("qry"), {stringField("CDFUNC", 10), dateTimeField("DTADMISSAO"),
                                            floatField("QTHORAS"), integerField("NRDEPEND")});
    qry.setSQL(
        QStringLiteral("SELECT nrdepend, qthoras, dtadmissao, cdfunc FROM FUNCIONARIO ORDER BY CDFUNC"));
    qry.Open();
    // The full count is available right after Open, before the cursor has moved past the first
    // row.
    QCOMPARE(qry.recordCount(), 5);
    QCOMPARE(qry.fields().at(1).name, QStringLiteral("DTADMISSAO"));
    // SQLite stores this as plain text; the declared type makes it a date-time, with the clock
    // reading taken as written and no time zone applied.
    QCOMPARE(qry.field(QStringLiteral("DTADMISSAO")).asDateTime(),
             wallClock(QDate(2020, 2, 3), QTime(8, 30)));
    QCOMPARE(qry.field(QStringLiteral("QTHORAS")).asFloat(), 7.5);
    QCOMPARE(qry.field(QStringLiteral("NRDEPEND")).asInteger(), qint64(2));
    qry.next();
    // A date without a time reads as midnight of that day.
    QCOMPARE(qry.field(QStringLiteral("DTADMISSAO")).asDateTime(), wallClock(QDate(2021, 7, 1)));
    QCOMPARE(qry.field(QStringLiteral("QTHORAS")).asFloat(), 8.0);
    // Third row by code, 0000000300, whose date and hours are NULL. They must stay null and not
    // turn into a default date or zero.
    qry.next();
    QVERIFY(qry.field(QStringLiteral("DTADMISSAO")).isNull());
    QVERIFY(qry.field(QStringLiteral("QTHORAS")).isNull());
}

// A declared field that the statement does not return is an error at Open, not a field that is
// silently empty. The message names the field, and the query stays closed.
void TestTADOIBQuery::declaredFieldMissing() {
    TADOIBQuery qry(QStringLiteral("qry"), {stringField("CDFUNC", 10), stringField("NMFANTCLIE", 50)});
    qry.setSQL(QStringLiteral("SELECT CDFUNC FROM FUNCIONARIO"));
    try {
        qry.Open();
        QFAIL("no error");
    } catch (const Error& error) {
        QVERIFY(error.message().contains(QStringLiteral("NMFANTCLIE")));
    }
    QVERIFY(!qry.Active());
}

// Without declared fields the layout comes from the result: the TEXT, REAL and INTEGER columns
// become String, Float and Integer, in the order of the SELECT.
void TestTADOIBQuery::layoutFromColumns() {
    TADOIBQuery qry(QStringLiteral("qry"));
    qry.setSQL(QStringLiteral("SELECT CDFUNC, QTHORAS, NRDEPEND FROM FUNCIONARIO WHERE CDFUNC = :C"));
    qry.setParam(QStringLiteral("C"), QStringLiteral("0000000123"));
    qry.Open();
    QCOMPARE(qry.fieldCount(), 3);
    QCOMPARE(qry.fields().at(0).type, FieldType::String);
    QCOMPARE(qry.fields().at(1).type, FieldType::Float);
    QCOMPARE(qry.fields().at(2).type, FieldType::Integer);
    QCOMPARE(qry.field(QStringLiteral("CDFUNC")).asString(), QStringLiteral("0000000123"));
    QCOMPARE(qry.field(QStringLiteral("NRDEPEND")).asInteger(), qint64(2));

    // Another statement on the same query takes its own layout.
    qry.setSQL(QStringLiteral("SELECT NMFUNC FROM FUNCIONARIO WHERE CDFUNC = :C"));
    // C is not set again: its value outlives the change of statement, and so the same employee is
    // found.
    qry.Open();
    QCOMPARE(qry.fieldCount(), 1);
    QCOMPARE(qry.field(QStringLiteral("NMFUNC")).asString(), QStringLiteral("Ana Souza"));
}

void TestTADOIBQuery::openWhenActiveKeepsRowsAndHooksFire() {
    TADOIBQuery qry(QStringLiteral("qryFuncionario"));
    int opened = 0;
    int scrolled = 0;
    // The hooks are set before Open, because opening fires both of them: afterOpen once, and
    // afterScroll once for arriving at the first row.
    qry.afterOpen = [&](RecordSet&) { ++opened; };
    qry.afterScroll = [&](RecordSet&) { ++scrolled; };
    qry.setSQL(employeeSql);
    qry.setParam(QStringLiteral("P_CDFUNC"), QStringLiteral("0000000123"));
    qry.Open();
    QCOMPARE(opened, 1);
    QCOMPARE(scrolled, 1);
    // Changing a parameter leaves the loaded rows alone; the new value takes effect only after
    // Close and Open.
    qry.setParam(QStringLiteral("P_CDFUNC"), QStringLiteral("0000000200"));
    qry.Open(); // already open: nothing re-read
    QCOMPARE(qry.field(QStringLiteral("CDFUNC")).asString(), QStringLiteral("0000000123"));
    QCOMPARE(opened, 1);
    qry.Close();
    // A closed query holds no rows, so nothing from the first run can be mistaken for the second.
    QVERIFY(qry.IsEmpty());
    qry.Open();
    QCOMPARE(qry.field(QStringLiteral("CDFUNC")).asString(), QStringLiteral("0000000200"));
    QCOMPARE(opened, 2);
}

void TestTADOIBQuery::setSqlKeepsParameterValues() {
    TADOIBQuery qry(QStringLiteral("qry"));
    qry.setSQL(QStringLiteral("SELECT CDFUNC FROM FUNCIONARIO WHERE CDFUNC = :C"));
    qry.setParam(QStringLiteral("C"), QStringLiteral("0000000200"));
    qry.Open();
    // C occurs in both statements and keeps its value; E is new and has to be set before Open.
    qry.setSQL(QStringLiteral("SELECT NMFUNC FROM FUNCIONARIO WHERE CDFUNC = :C AND CDEMPRESA = :E"));
    // Setting a statement closes the query, so rows of the old statement are never shown under the
    // new one.
    QVERIFY(!qry.Active());
    QCOMPARE(qry.ParamByName(QStringLiteral("C")).asString(), QStringLiteral("0000000200"));
    qry.setParam(QStringLiteral("E"), QStringLiteral("01"));
    qry.Open();
    QCOMPARE(column(qry, QStringLiteral("NMFUNC")), QStringList({"Bruno Lima"}));
}

void TestTADOIBQuery::getTextHook() {
    TADOIBQuery qry(QStringLiteral("qry"), {stringField("CDFUNC", 10), stringField("NMFUNC", 40)});
    // The hook turns a field's value into text, with the flag telling display from editing. It
    // reads asString because displayText would lead back into the hook.
    qry.setGetText(QStringLiteral("NMFUNC"), [](const Field& field, bool display) {
        return display ? field.asString().toUpper() : field.asString();
    });
    qry.setSQL(QStringLiteral("SELECT CDFUNC, NMFUNC FROM FUNCIONARIO WHERE CDFUNC = :C"));
    qry.setParam(QStringLiteral("C"), QStringLiteral("0000000123"));
    qry.Open();
    QCOMPARE(qry.field(QStringLiteral("NMFUNC")).displayText(), QStringLiteral("ANA SOUZA"));
    // Row 0 and field 1, both counted from zero; the hook applies here just as it does through the
    // field itself.
    QCOMPARE(qry.displayTextAt(0, 1), QStringLiteral("ANA SOUZA"));
    QCOMPARE(qry.field(QStringLiteral("NMFUNC")).editText(), QStringLiteral("Ana Souza"));
}

void TestTADOIBQuery::closedDatabase() {
    TADOIBQuery qry(QStringLiteral("qry"));
    qry.setSQL(QStringLiteral("SELECT 1 AS N"));
    // A query can name a connection of its own. This name was never registered, so Open has to
    // throw even though the general database is open.
    qry.setConnectionName(QStringLiteral("never-opened"));
    QVERIFY_THROWS_EXCEPTION(Error, qry.Open());

    // Now the general connection is the missing one, and the query, with its own name cleared,
    // follows it there.
    dbgeral::useConnection(QStringLiteral("never-opened"));
    qry.setConnectionName(QString());
    QVERIFY(!dbgeral::isOpen());
    QVERIFY_THROWS_EXCEPTION(Error, qry.Open());
    // Returns to the connection opened in initTestCase. The same query then opens with no other
    // change, so it looks its connection up at Open and the earlier failures leave no trace.
    dbgeral::useConnection(QString());
    qry.Open();
    QCOMPARE(qry.field(QStringLiteral("N")).asInteger(), qint64(1));

    // Pointed at a connection made by the caller.
    QSqlDatabase memory = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("memory"));
    // An in-memory database exists only as long as its connection, so it has to be filled and read
    // through this same one.
    memory.setDatabaseName(QStringLiteral(":memory:"));
    QVERIFY(memory.open());
    execAll(memory,
            {QStringLiteral("CREATE TABLE T (A TEXT)"), QStringLiteral("INSERT INTO T VALUES ('m')")});
    dbgeral::useConnection(memory);
    TADOIBQuery other(QStringLiteral("other"));
    other.setSQL(QStringLiteral("SELECT A FROM T"));
    other.Open();
    QCOMPARE(other.field(QStringLiteral("A")).asString(), QStringLiteral("m"));
    // Must come before the connection is closed and removed, or the later tests would be left
    // pointing at one that is gone.
    dbgeral::useConnection(QString());
    memory.close();
    // Lets go of the last handle held here, which removeDatabase requires.
    memory = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("memory"));
}

void TestTADOIBQuery::openRefusals() {
    dbgeral::Settings missing;
    // The directory exists and only the file is missing, so an ordinary SQLite open could create
    // it.
    missing.path = m_dir.filePath(QStringLiteral("nao-existe.sqlite"));
    try {
        dbgeral::open(missing);
        QFAIL("no error");
    } catch (const Error& error) {
        QVERIFY(error.message().contains(missing.path));
    }
    // A failed open also ends the connection that was open before; there is no falling back to the
    // earlier database.
    QVERIFY(!dbgeral::isOpen());
    QVERIFY(!QFile::exists(missing.path)); // read-only open creates nothing

    dbgeral::Settings unnamed;
    QVERIFY_THROWS_EXCEPTION(Error, dbgeral::open(unnamed));

    // Opens the fixture again for the slots that follow.
    dbgeral::Settings good;
    good.path = m_path;
    dbgeral::open(good);
    QVERIFY(dbgeral::isOpen());
}

// Writes the settings with one QSettings object and reads them with another, so the values really
// pass through the file.
void TestTADOIBQuery::settingsFromIni() {
    const QString ini = m_dir.filePath(QStringLiteral("host.ini"));
    {
        // The destructor at the end of this scope writes the file out, so the second object finds
        // it complete.
        QSettings settings(ini, QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("GeneralDatabase"));
        settings.setValue(QStringLiteral("driver"), QStringLiteral("PostgreSQL"));
        settings.setValue(QStringLiteral("host"), QStringLiteral("db.example.test"));
        settings.setValue(QStringLiteral("port"), 5433);
        settings.setValue(QStringLiteral("database"), QStringLiteral("csa"));
        settings.setValue(QStringLiteral("user"), QStringLiteral("csa_leitura"));
        settings.setValue(QStringLiteral("passwordFile"), QStringLiteral("/etc/csa/db-password"));
        settings.endGroup();
    }
    QSettings settings(ini, QSettings::IniFormat);
    const dbgeral::Settings read = dbgeral::Settings::fromSettings(settings);
    QCOMPARE(read.driver, dbgeral::Settings::Driver::PostgreSQL);
    QCOMPARE(read.host, QStringLiteral("db.example.test"));
    QCOMPARE(read.port, quint16(5433));
    QCOMPARE(read.database, QStringLiteral("csa"));
    QCOMPARE(read.user, QStringLiteral("csa_leitura"));
    QCOMPARE(read.passwordFile, QStringLiteral("/etc/csa/db-password"));

    // An unknown driver name is refused instead of falling back to a default.
    settings.setValue(QStringLiteral("GeneralDatabase/driver"), QStringLiteral("oracle"));
    QVERIFY_THROWS_EXCEPTION(Error, dbgeral::Settings::fromSettings(settings));
    // Back to a valid driver, so that the port is the only reason left to refuse. 70000 is above
    // 65535, and cut down to 16 bits it would pass as port 4464.
    settings.setValue(QStringLiteral("GeneralDatabase/driver"), QStringLiteral("sqlite"));
    settings.setValue(QStringLiteral("GeneralDatabase/port"), QStringLiteral("70000"));
    QVERIFY_THROWS_EXCEPTION(Error, dbgeral::Settings::fromSettings(settings));
}

void TestTADOIBQuery::passwordFileMustBeOwnerOnly() {
    // Keeps a password in the environment from taking the place of the file under test.
    qunsetenv(dbgeral::passwordVariable);
    const QString path = m_dir.filePath(QStringLiteral("db-password"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("segredo-de-teste\n");
    }
    // Owner read and write plus group read (0640): the single extra bit must be enough for a
    // refusal.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    dbgeral::Settings settings;
    settings.driver = dbgeral::Settings::Driver::PostgreSQL;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = 1; // nothing listens here: a refused connection, at once
    settings.database = QStringLiteral("csa");
    settings.user = QStringLiteral("csa");
    settings.passwordFile = path;
    try {
        dbgeral::open(settings);
        QFAIL("a group-readable password file was accepted");
    } catch (const Error& error) {
        // "dono" is Portuguese for owner: the message has to explain the permission problem, while
        // the next check keeps the file's content out of it.
        QVERIFY(error.message().contains(QStringLiteral("dono")));
        QVERIFY(!error.message().contains(QStringLiteral("segredo")));
    }

    // With the group bit gone the same settings get past the file check, and the failure now comes
    // from opening the database.
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    try {
        dbgeral::open(settings);
        QFAIL("no server, yet the database opened");
    } catch (const Error& error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("Não foi possível abrir o banco de dados geral")),
                 qPrintable(error.message()));
        QVERIFY(!error.message().contains(QStringLiteral("segredo")));
    }
    QVERIFY(!dbgeral::isOpen());

    // The failed attempts closed the shared connection, so it is opened again here, as a slot
    // added after this one would expect.
    dbgeral::Settings good;
    good.path = m_path;
    dbgeral::open(good);
}

QTEST_GUILESS_MAIN(TestTADOIBQuery)
#include "tst_tadoibquery.moc"

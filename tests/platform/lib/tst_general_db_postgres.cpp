/*
 * Exercises the general-database layer against a PostgreSQL cluster started for this run.
 * initTestCase creates the database, fills it through a separate Qt SQL connection and then opens
 * dbgeral on it; the TADOIBQuery objects in the tests name no connection and work on that shared
 * session. The tests depend on the three seeded rows staying as they are. The session is closed
 * before the cluster is released.
 */
#include "csa/data/datetime.h"
#include "csa/data/errors.h"
#include "csa/lib/dbgeral.h"
#include "csa/lib/tadoibquery.h"
#include "csa/testsupport/pg_cluster.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

using namespace csa;

// The general database on PostgreSQL: the session is read-only and the positional parameters reach the
// server as bound values.
class TestGeneralDbPostgres : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void lookupWithRepeatedParameter();
    void injectionFindsNothing();
    void timestampsBecomeWallClock();
    void writesAreRefused_data();
    void writesAreRefused();
    void wrongDatabaseIsAClearError();

private:
    // Reads host, port and user from m_cluster, so it can be called only after initTestCase has
    // created the cluster.
    dbgeral::Settings settingsFor(const QString& database) const;

    // Stays null when the run is skipped, and resetting a null pointer in cleanupTestCase does
    // nothing.
    std::unique_ptr<testsupport::PgCluster> m_cluster;
};

dbgeral::Settings TestGeneralDbPostgres::settingsFor(const QString& database) const {
    dbgeral::Settings settings;
    settings.driver = dbgeral::Settings::Driver::PostgreSQL;
    settings.host = m_cluster->host();
    settings.port = quint16(m_cluster->port());
    settings.database = database;
    settings.user = m_cluster->user();
    return settings;
}

void TestGeneralDbPostgres::initTestCase() {
    const QString unavailable = testsupport::PgCluster::unavailableReason();
    // A skip inside initTestCase skips every test of the class, so a machine without a usable
    // PostgreSQL reports a skip and not a failure.
    if (!unavailable.isEmpty())
        QSKIP(qPrintable(unavailable));
    m_cluster = std::make_unique<testsupport::PgCluster>();
    m_cluster->createDatabase(QStringLiteral("geral"));
    {
        // The inner scope makes the connection handle and its queries go away before
        // removeDatabase below; Qt warns that the connection is still in use if a handle is alive
        // at that point.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("fixture"));
        db.setHostName(m_cluster->host());
        db.setPort(m_cluster->port());
        db.setDatabaseName(QStringLiteral("geral"));
        db.setUserName(m_cluster->user());
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        // The third row has as its code the name held by the first row, which lets one value match
        // by name in one row and by code in another.
        for (const char* statement : {
                 "CREATE TABLE FUNCIONARIO (CDFUNC varchar(10), NMFUNC varchar(40), CDEMPRESA varchar(2),"
                 " DTDESLFUNC timestamp without time zone)",
                 "INSERT INTO FUNCIONARIO VALUES ('0000000123', 'Ana Souza', '01', NULL),"
                 " ('0000000200', 'Bruno Lima', '01', '2023-10-15 23:30:00'),"
                 " ('Ana Souza', 'Nome como código', '01', NULL)",
             }) {
            QSqlQuery query(db);
            QVERIFY2(query.exec(QString::fromUtf8(statement)), qPrintable(query.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
    // Opened last because the fixture has to be written through a connection that accepts writes,
    // and this session refuses them.
    dbgeral::open(settingsFor(QStringLiteral("geral")));
}

void TestGeneralDbPostgres::cleanupTestCase() {
    dbgeral::close();
    m_cluster.reset();
}

// P is set once but stands at two places in the SQL. "Ana Souza" matches 0000000123 by name and
// the oddly coded row by code, so both codes come back only if both places receive the value.
void TestGeneralDbPostgres::lookupWithRepeatedParameter() {
    TADOIBQuery qry(QStringLiteral("qryFuncionario"), {stringField("CDFUNC", 10), stringField("NMFUNC", 40)});
    qry.setSQL(QStringLiteral("SELECT CDFUNC, NMFUNC FROM FUNCIONARIO WHERE (CDFUNC = :P OR NMFUNC = :P)"
                              " AND CDEMPRESA = :E ORDER BY CDFUNC"));
    qry.setParam(QStringLiteral("P"), QStringLiteral("Ana Souza"));
    qry.setParam(QStringLiteral("E"), QStringLiteral("01"));
    qry.Open();
    QStringList codes;
    for (qry.first(); !qry.eof(); qry.next())
        codes << qry.field(QStringLiteral("CDFUNC")).asString();
    QCOMPARE(codes, QStringList({"0000000123", "Ana Souza"}));
}

// As a bound value the text is compared literally with CDFUNC and matches no row. Pasted between
// quotes into the SQL, it would make the condition true for all of them.
void TestGeneralDbPostgres::injectionFindsNothing() {
    TADOIBQuery qry(QStringLiteral("qry"));
    qry.setSQL(QStringLiteral("SELECT CDFUNC FROM FUNCIONARIO WHERE CDFUNC = :P"));
    qry.setParam(QStringLiteral("P"), QStringLiteral("' OR '1'='1"));
    qry.Open();
    QVERIFY(qry.IsEmpty());
}

// The column has no time zone, so the stored reading must come back as the same clock time. At
// 23:30 a forward shift of an hour would show up as the next day.
void TestGeneralDbPostgres::timestampsBecomeWallClock() {
    TADOIBQuery qry(QStringLiteral("qry"));
    qry.setSQL(QStringLiteral("SELECT DTDESLFUNC FROM FUNCIONARIO WHERE CDFUNC = :P"));
    qry.setParam(QStringLiteral("P"), QStringLiteral("0000000200"));
    qry.Open();
    QCOMPARE(qry.fields().at(0).type, FieldType::DateTime);
    QCOMPARE(qry.field(QStringLiteral("DTDESLFUNC")).asDateTime(),
             wallClock(QDate(2023, 10, 15), QTime(23, 30)));
}

void TestGeneralDbPostgres::writesAreRefused_data() {
    QTest::addColumn<QString>("sql");
    QTest::newRow("delete") << "DELETE FROM FUNCIONARIO";
    QTest::newRow("update") << "UPDATE FUNCIONARIO SET NMFUNC = :P";
    QTest::newRow("insert") << "INSERT INTO FUNCIONARIO (CDFUNC) VALUES (:P)";
}

void TestGeneralDbPostgres::writesAreRefused() {
    QFETCH(QString, sql);
    TADOIBQuery qry(QStringLiteral("qryEscrita"));
    qry.setSQL(sql);
    // The delete has no placeholder, so P is set only when the statement names a parameter.
    if (!qry.paramNames().isEmpty())
        qry.setParam(QStringLiteral("P"), QStringLiteral("x"));
    try {
        qry.Open();
        QFAIL("the write was not refused");
    } catch (const Error& error) {
        QVERIFY2(error.message().contains(QStringLiteral("read-only")), qPrintable(error.message()));
    }
    // Run after each refusal: a delete that got through, or an update of the names to 'x', would
    // bring the count below three. It also shows that the session still answers queries after an
    // error.
    TADOIBQuery count(QStringLiteral("count"));
    count.setSQL(QStringLiteral("SELECT COUNT(*) AS N FROM FUNCIONARIO WHERE NMFUNC <> 'x'"));
    count.Open();
    QCOMPARE(count.field(QStringLiteral("N")).asInteger(), qint64(3));
}

// A failed open leaves no session behind, not even the one that was open before. The test
// therefore opens the proper database again, so that the shared state is restored for whatever
// runs next.
void TestGeneralDbPostgres::wrongDatabaseIsAClearError() {
    try {
        dbgeral::open(settingsFor(QStringLiteral("nao_existe")));
        QFAIL("no error");
    } catch (const Error& error) {
        QVERIFY2(error.message().startsWith(QStringLiteral("Não foi possível abrir o banco de dados geral")),
                 qPrintable(error.message()));
    }
    QVERIFY(!dbgeral::isOpen());
    dbgeral::open(settingsFor(QStringLiteral("geral")));
    QVERIFY(dbgeral::isOpen());
}

QTEST_GUILESS_MAIN(TestGeneralDbPostgres)
#include "tst_general_db_postgres.moc"

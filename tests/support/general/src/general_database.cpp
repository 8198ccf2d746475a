/*
 * Creates a SQLite file, fills it and makes it the general connection for as long as the object
 * lives. The constructor hands the connection over only after every statement has succeeded, and
 * the destructor withdraws it before closing it. The functions at the end supply statements for
 * the constructor's list.
 */
#include "csa/testsupport/general_database.h"

#include "csa/lib/dbgeral.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace csa::test {

namespace {

// The name is fixed, so adding a second connection while one exists would replace the first.
const QString kConnection = QStringLiteral("csa_test_general");

} // namespace

GeneralDatabase::GeneralDatabase(const QStringList& statements) {
    QVERIFY(m_dir.isValid());
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    m_db.setDatabaseName(m_dir.filePath(QStringLiteral("geral.db")));
    QVERIFY(m_db.open());
    for (const QString& statement : statements) {
        QSqlQuery query(m_db);
        QVERIFY2(query.exec(statement), qPrintable(query.lastError().text()));
    }
    dbgeral::useConnection(m_db);
}

GeneralDatabase::~GeneralDatabase() {
    dbgeral::useConnection(QString());
    m_db.close();
    // Qt expects no handle to a connection to remain when it is removed, so the member is emptied
    // first. The folder is deleted after this body, when the file is already closed.
    m_db = {};
    QSqlDatabase::removeDatabase(kConnection);
}

QStringList permissionTables() {
    return {
        QStringLiteral("CREATE TABLE GRUPOPER (CDGRUPOPER TEXT, NMGRUPOPER TEXT)"),
        QStringLiteral("INSERT INTO GRUPOPER VALUES ('AUDIT', 'Auditores')"),
        QStringLiteral("INSERT INTO GRUPOPER VALUES ('GEST', 'Gestores')"),
        QStringLiteral("CREATE TABLE OPERGRUPOP (CDOPERADOR TEXT, CDGRUPOPER TEXT)"),
        QStringLiteral("INSERT INTO OPERGRUPOP VALUES ('AUDITOR', 'AUDIT')"),
        QStringLiteral("INSERT INTO OPERGRUPOP VALUES ('GESTOR', 'GEST')"),
        QStringLiteral("INSERT INTO OPERGRUPOP VALUES ('CHEFE', 'GEST')"),
        QStringLiteral("INSERT INTO OPERGRUPOP VALUES ('CHEFE', 'AUDIT')"),
        QStringLiteral("CREATE TABLE AUTGRUPOP (CDGRUPOPER TEXT, IDAUTGRUPOP TEXT)"),
        QStringLiteral("INSERT INTO AUTGRUPOP VALUES ('AUDIT', 'AUDP')"),
        QStringLiteral("INSERT INTO AUTGRUPOP VALUES ('GEST', 'ACSA')"),
    };
}

QString generalActivitiesTable() {
    return QStringLiteral("CREATE TABLE ATIVGERALCSA (CDATIVGERALCSA TEXT, NMATIVGERALCSA TEXT, "
                          "IDATIVGERALCSA TEXT, IDATIVCSAFATURA TEXT)");
}

} // namespace csa::test

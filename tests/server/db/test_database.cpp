/*
 * Gives each TestDatabase its own connection name from a counter, and on PostgreSQL uses that name
 * for the database too, so objects alive together do not meet.
 */
#include "test_database.h"

#include "csa/serverdb/connection.h"
#include "csa/testsupport/pg_cluster.h"

#include <QTest>

using csa::serverdb::Backend;

namespace {

// Built on first use, so a run that touches only SQLite creates no cluster.
csa::testsupport::PgCluster& cluster() {
    static csa::testsupport::PgCluster instance; // stopped when the test program ends
    return instance;
}

int nextNumber() {
    static int number = 0;
    return ++number;
}

} // namespace

QString TestDatabase::unavailableReason(Backend backend) {
    if (backend == Backend::Sqlite)
        return {};
    return csa::testsupport::PgCluster::unavailableReason();
}

TestDatabase::TestDatabase(Backend backend)
    : m_connection(QStringLiteral("test_%1").arg(nextNumber())) {
    m_settings.backend = backend;
    if (backend == Backend::Sqlite) {
        m_settings.sqlitePath = m_folder.filePath(QStringLiteral("csa.sqlite"));
    } else {
        m_settings.host = cluster().host();
        m_settings.port = cluster().port();
        m_settings.user = cluster().user();
        m_settings.databaseName = m_connection;
        cluster().createDatabase(m_settings.databaseName);
    }
    m_db = csa::serverdb::openDatabase(m_settings, m_connection);
}

// The own handle is dropped before the connections are closed. The folder with the SQLite file is
// a member and goes only after this body.
TestDatabase::~TestDatabase() {
    m_db = QSqlDatabase();
    for (const QString& other : m_others)
        csa::serverdb::closeDatabase(other);
    csa::serverdb::closeDatabase(m_connection);
}

// The suffix must differ between calls on one object, as it makes the connection name; the
// destructor closes what is noted here.
QSqlDatabase TestDatabase::openAnother(const QString& suffix) const {
    const QString name = m_connection + QLatin1Char('_') + suffix;
    m_others.append(name);
    return csa::serverdb::openDatabase(m_settings, name);
}

void addBackendRows() {
    QTest::addColumn<QString>("backendName");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("postgresql") << QStringLiteral("postgresql");
}

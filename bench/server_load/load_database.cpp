/*
 * Builds a migrated and seeded database on construction, either a SQLite file in the temporary
 * folder or a database in a PostgreSQL cluster the object owns. It then reads back what a load
 * needs: the first and last service day and one operator's sign-on. The settings are filled in
 * first because opening the database depends on them. The password list goes into the temporary
 * folder with either backend.
 */
#include "load_database.h"

#include "csa/data/errors.h"
#include "csa/serverdb/connection.h"
#include "csa/serverdb/migrations.h"
#include "csa/serverdb/seed.h"
#include "csa/serverdb/sql_query.h"
#include "csa/serverdb/sql_values.h"
#include "csa/testsupport/pg_cluster.h"

#include <QFile>

namespace {

constexpr int kPasswordIterations = 1000;

} // namespace

LoadDatabase::LoadDatabase(csa::serverdb::Backend backend, int csaCount) {
    m_settings.backend = backend;
    if (backend == csa::serverdb::Backend::Sqlite) {
        m_settings.sqlitePath = m_folder.filePath(QStringLiteral("csa.sqlite"));
    } else {
        m_cluster = std::make_unique<csa::testsupport::PgCluster>();
        m_settings.host = m_cluster->host();
        m_settings.port = m_cluster->port();
        m_settings.user = m_cluster->user();
        m_settings.databaseName = QStringLiteral("csa_load");
        m_cluster->createDatabase(m_settings.databaseName);
    }
    const QString connection = QStringLiteral("csa-load-seed");
    {
        // The block ends the lives of the handle and the query before the connection is closed by
        // name: Qt expects neither to be in use when a connection is removed.
        const QSqlDatabase db = csa::serverdb::openDatabase(m_settings, connection);
        csa::serverdb::migrate(db);
        csa::serverdb::SeedOptions options;
        options.csaCount = csaCount;
        options.passwordFile = m_folder.filePath(QStringLiteral("passwords"));
        options.passwordIterations = kPasswordIterations;
        csa::serverdb::seedDatabase(db, options);
        QSqlQuery range = csa::serverdb::runQuery(
            db, QStringLiteral("SELECT MIN(DTSERVPREST), MAX(DTSERVPREST) FROM SERVPREST"));
        // MIN and MAX without GROUP BY give exactly one row, with nulls if the table is empty.
        range.next();
        m_first = csa::serverdb::timestampFromValue(range.value(0)).date();
        m_last = csa::serverdb::timestampFromValue(range.value(1)).date();
    }
    csa::serverdb::closeDatabase(connection);
    QFile passwords(m_folder.filePath(QStringLiteral("passwords")));
    if (!passwords.open(QIODevice::ReadOnly))
        throw csa::Error(QStringLiteral("No password list"));
    // "operator<TAB>password" lines after comment lines; the first operator serves.
    while (!passwords.atEnd()) {
        const QString line = QString::fromUtf8(passwords.readLine()).trimmed();
        const QStringList fields = line.split(QLatin1Char('\t'));
        // A blank line is skipped too: splitting an empty string gives one field, not two.
        if (line.startsWith(QLatin1Char('#')) || fields.size() != 2)
            continue;
        m_operator = fields[0];
        m_password = fields[1];
        return;
    }
    throw csa::Error(QStringLiteral("No operator in the password list"));
}

// Defined here, where PgCluster is a complete type, because the unique_ptr member needs that to
// delete it.
LoadDatabase::~LoadDatabase() = default;

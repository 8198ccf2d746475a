/*
 * Keeps one benchmark database per backend and size across runs, and seeds it only when no
 * finished one is there. The entry point works out where the database and its side files live,
 * seeds when the ".seeded" mark is missing or the cluster is new, then reads the period back from
 * the data. That last read also checks the row count, so a reused database is checked too. Seeding
 * and reading use the same connection name in turn, and each closes it at its end.
 */
#include "seeded_database.h"

#include "bench_cluster.h"
#include "bench_options.h"
#include "csa/data/errors.h"
#include "csa/serverdb/connection.h"
#include "csa/serverdb/migrations.h"
#include "csa/serverdb/secret_file.h"
#include "csa/serverdb/seed.h"
#include "csa/serverdb/sql_query.h"
#include "csa/serverdb/sql_values.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTextStream>

namespace csa::bench {

namespace {

const QString kConnection = QStringLiteral("csa-bench-seed");
const QDate kReferenceDate(2025, 6, 30); // fixed, so that every seeding of a size holds the same data

QString databaseName(int size) {
    return QStringLiteral("csa_bench_%1").arg(size);
}

// Where the settings, password file and "seeded" mark of one database live.
struct Place {
    serverdb::DatabaseSettings settings;
    QString stem; // <folder>/<name>: .passwords and .seeded are appended
};

// PostgreSQL needs a cluster, since host, port and user are read from it; the SQLite branch
// returns before the pointer is touched. A size of 1000 gives the SQLite stem
// <dataDir>/sqlite/csa_bench_1000.
Place placeOf(serverdb::Backend backend, int size, const QString& dataDir, const BenchCluster* cluster) {
    Place place;
    place.settings.backend = backend;
    if (backend == serverdb::Backend::Sqlite) {
        const QString folder = dataDir + QStringLiteral("/sqlite");
        place.stem = folder + QLatin1Char('/') + databaseName(size);
        place.settings.sqlitePath = place.stem + QStringLiteral(".sqlite");
        return place;
    }
    place.stem = dataDir + QStringLiteral("/postgresql/") + databaseName(size);
    place.settings.host = cluster->host();
    place.settings.port = cluster->port();
    place.settings.user = cluster->user();
    place.settings.databaseName = databaseName(size);
    return place;
}

void seed(const Place& place, int size, const BenchCluster* cluster, QTextStream& log) {
    log << "Seeding " << sizeText(size) << " CSAs into " << serverdb::backendName(place.settings.backend)
        << " (once; kept for later runs)..." << Qt::endl;
    QElapsedTimer timer;
    timer.start();
    QDir().mkpath(QFileInfo(place.stem).absolutePath());
    // The mark is removed first and written last, so a seeding that breaks off in between leaves
    // none and the next run starts over.
    QFile::remove(place.stem + QStringLiteral(".seeded"));
    if (cluster)
        cluster->recreateDatabase(place.settings.databaseName);
    else
        QFile::remove(place.settings.sqlitePath);
    {
        const QSqlDatabase db = serverdb::openDatabase(place.settings, kConnection);
        serverdb::migrate(db);
        serverdb::SeedOptions options;
        options.csaCount = size;
        options.referenceDate = kReferenceDate;
        options.passwordFile = place.stem + QStringLiteral(".passwords");
        serverdb::seedDatabase(db, options);
        // Gives PostgreSQL's planner statistics on the freshly loaded tables before anything is
        // measured on them.
        if (place.settings.backend == serverdb::Backend::Postgresql)
            serverdb::runStatement(db, QStringLiteral("ANALYZE"));
    }
    // Stays outside the block: Qt wants all QSqlDatabase copies of a connection gone before that
    // connection is removed.
    serverdb::closeDatabase(kConnection);
    serverdb::writeOwnerOnlyFile(place.stem + QStringLiteral(".seeded"), QByteArray::number(size));
    log << "Seeded in " << timer.elapsed() / 1000 << " s." << Qt::endl;
}

void readPeriod(SeededDatabase& database) {
    {
        const QSqlDatabase db = serverdb::openDatabase(database.settings, kConnection);
        QSqlQuery query = serverdb::runQuery(
            db, QStringLiteral("SELECT MIN(DTSERVPREST), MAX(DTSERVPREST), COUNT(*) FROM SERVPREST"));
        // An empty table still yields one row, with a count of 0 and null dates; the count test
        // throws before the dates are read.
        if (!query.next() || query.value(2).toInt() != database.size)
            throw Error(QStringLiteral("The seeded database does not hold %1 CSAs").arg(database.size));
        database.first = serverdb::timestampFromValue(query.value(0)).date();
        database.last = serverdb::timestampFromValue(query.value(1)).date();
    }
    serverdb::closeDatabase(kConnection);
}

} // namespace

SeededDatabase seededDatabase(serverdb::Backend backend, int size, const QString& dataDir,
                              const BenchCluster* cluster, QTextStream& log) {
    const Place place = placeOf(backend, size, dataDir, cluster);
    // A new cluster holds none of the databases that marks from an earlier one speak of, so there
    // a mark does not count.
    const bool seeded =
        QFile::exists(place.stem + QStringLiteral(".seeded")) && !(cluster && cluster->isNew());
    if (!seeded)
        seed(place, size, cluster, log);
    SeededDatabase database;
    database.settings = place.settings;
    database.size = size;
    database.passwordFile = place.stem + QStringLiteral(".passwords");
    readPeriod(database);
    return database;
}

} // namespace csa::bench

/*
 * Prepares the database that one load run works on and changes. The constructor locates the cached
 * seeding, creates it when its mark is missing, and brings the data into the run's own SQLite file
 * or PostgreSQL cluster. It then reads the auditor's credentials from the cache and the
 * well-filled months from the working database. The order matters, because the prepare step fills
 * the connection settings that the month query uses. The helpers share one connection name, so
 * each closes it before the next one opens it.
 */
#include "audit_database.h"

#include "csa/data/errors.h"
#include "csa/serverdb/connection.h"
#include "csa/serverdb/migrations.h"
#include "csa/serverdb/secret_file.h"
#include "csa/serverdb/seed.h"
#include "csa/serverdb/sql_query.h"
#include "csa/serverdb/sql_values.h"
#include "csa/testsupport/pg_cluster.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlQuery>
#include <QTextStream>

// Where the seeding of a size is kept: <dataDir>/<backend>/csa_audit_<size>.sqlite or .dump, its password
// file and the mark written once the seeding is complete.
struct CachedSeeding {
    QString data;
    QString passwords;
    QString mark;
    // Tests the mark and not the data file, because a seeding that was interrupted can leave a
    // data file behind but no mark.
    bool complete() const { return QFile::exists(mark); }
};

namespace {

using csa::serverdb::Backend;
using csa::serverdb::DatabaseSettings;

const QString kConnection = QStringLiteral("csa-audit-setup");
const QString kDatabaseName = QStringLiteral("csa_audit");
const QString kPgBinaries = QStringLiteral("/usr/lib/postgresql/15/bin/");
const QDate kReferenceDate(2025, 6, 30);  // fixed, so that every seeding of a size holds the same rows
constexpr int kPasswordIterations = 1000; // every client signs on at the start of each measure
// Ten minutes, for one run of a PostgreSQL client program.
constexpr int kProgramTimeoutMs = 600000;

// The seeded operator whose only group is the auditors'.
const QString kAuditor = QStringLiteral("MSOUZA");

CachedSeeding cachedSeeding(Backend backend, int size, const QString& dataDir) {
    const QString folder = dataDir + QLatin1Char('/') + csa::serverdb::backendName(backend);
    // mkpath also succeeds when the folder is already there, so later runs pass.
    if (!QDir().mkpath(folder))
        throw csa::Error(QStringLiteral("Cannot create %1").arg(folder));
    const QString stem = folder + QStringLiteral("/csa_audit_%1").arg(size);
    return {stem + (backend == Backend::Sqlite ? QStringLiteral(".sqlite") : QStringLiteral(".dump")),
            stem + QStringLiteral(".passwords"), stem + QStringLiteral(".seeded")};
}

void seed(const DatabaseSettings& settings, int size, const QString& passwordFile) {
    {
        // The inner block destroys this handle before the connection is closed by name. Qt expects
        // no QSqlDatabase or query to be left on a connection that is removed.
        const QSqlDatabase db = csa::serverdb::openDatabase(settings, kConnection);
        // The tables have to exist before seedDatabase fills them.
        csa::serverdb::migrate(db);
        csa::serverdb::SeedOptions options;
        options.csaCount = size;
        options.referenceDate = kReferenceDate;
        options.passwordFile = passwordFile;
        options.passwordIterations = kPasswordIterations;
        csa::serverdb::seedDatabase(db, options);
    }
    csa::serverdb::closeDatabase(kConnection);
}

void analyze(const DatabaseSettings& settings) {
    {
        const QSqlDatabase db = csa::serverdb::openDatabase(settings, kConnection);
        csa::serverdb::runStatement(db, QStringLiteral("ANALYZE"));
    }
    csa::serverdb::closeDatabase(kConnection);
}

// A PostgreSQL client program against the run's cluster; arguments never pass through a shell.
void runPgProgram(const QString& name, const QStringList& arguments, const DatabaseSettings& settings) {
    QProcess process;
    // Puts error output and normal output in one stream, so the exception text below holds both.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(kPgBinaries + name,
                  QStringList{QStringLiteral("-h"), settings.host, QStringLiteral("-p"),
                              QString::number(settings.port), QStringLiteral("-U"), settings.user} +
                      arguments);
    const bool finished = process.waitForFinished(kProgramTimeoutMs);
    if (!finished)
        process.kill();
    // Covers a program that didn't start or ran out of time, one that crashed, and one that ended
    // with a code other than 0.
    if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw csa::Error(
            QStringLiteral("%1 failed:\n%2").arg(name, QString::fromLocal8Bit(process.readAll())));
}

// Expects one account per line, name and password separated by a tab. Lines starting with # and
// lines without a name before the tab are passed over, and the first line for kAuditor wins.
// Trimming also drops a carriage return at the end of the line.
void readCredentials(const QString& passwordFile, QString& code, QString& password) {
    for (const QByteArray& line : csa::serverdb::readOwnerOnlyFile(passwordFile).split('\n')) {
        const qsizetype tab = line.indexOf('\t');
        if (!line.startsWith('#') && tab > 0 && QString::fromUtf8(line.left(tab)) == kAuditor) {
            code = kAuditor;
            password = QString::fromUtf8(line.mid(tab + 1)).trimmed();
            return;
        }
    }
    throw csa::Error(QStringLiteral("No %1 in %2").arg(kAuditor, passwordFile));
}

} // namespace

AuditDatabase::AuditDatabase(Backend backend, int size, const QString& dataDir, int maxConnections,
                             QTextStream& log) {
    if (!m_folder.isValid())
        throw csa::Error(QStringLiteral("No temporary folder: %1").arg(m_folder.errorString()));
    const CachedSeeding cache = cachedSeeding(backend, size, dataDir);
    QElapsedTimer timer;
    timer.start();
    log << csa::serverdb::backendName(backend) << ": "
        << (cache.complete() ? "copying the cached seeding" : "seeding (kept for later runs)") << "..."
        << Qt::endl;
    if (backend == Backend::Sqlite)
        prepareSqlite(cache, size);
    else
        preparePostgresql(cache, size, maxConnections);
    // The password file stays in the cache for both backends: the accounts in the copy are those
    // seeded together with that file.
    readCredentials(cache.passwords, m_auditor, m_password);
    readMonths();
    log << "  ready in " << timer.elapsed() / 1000 << " s" << Qt::endl;
}

AuditDatabase::~AuditDatabase() = default;

void AuditDatabase::prepareSqlite(const CachedSeeding& cache, int size) {
    if (!cache.complete()) {
        // Removes what an interrupted seeding may have left, so that the new one doesn't start on
        // a half-filled file.
        QFile::remove(cache.data);
        DatabaseSettings seeded;
        // Only the path is set, here and for the working copy below; the backend stays at the
        // default of DatabaseSettings.
        seeded.sqlitePath = cache.data;
        seed(seeded, size, cache.passwords);
        // Written last: if seeding throws, there is no mark and the next run seeds again.
        csa::serverdb::writeOwnerOnlyFile(cache.mark, QByteArray::number(size));
    }
    m_settings.sqlitePath = m_folder.filePath(QStringLiteral("csa.sqlite"));
    // QFile::copy refuses to overwrite, which is no obstacle here because the temporary folder is
    // new for each run.
    if (!QFile::copy(cache.data, m_settings.sqlitePath))
        throw csa::Error(QStringLiteral("Cannot copy %1").arg(cache.data));
}

void AuditDatabase::preparePostgresql(const CachedSeeding& cache, int size, int maxConnections) {
    // Held as a member, so the cluster object lives as long as this AuditDatabase and the clients
    // can use it throughout the run.
    m_cluster = std::make_unique<csa::testsupport::PgCluster>(maxConnections);
    m_cluster->createDatabase(kDatabaseName);
    // These settings must be complete before the restore or the seeding, since both connect
    // through them.
    m_settings.backend = Backend::Postgresql;
    m_settings.host = m_cluster->host();
    m_settings.port = m_cluster->port();
    m_settings.user = m_cluster->user();
    m_settings.databaseName = kDatabaseName;
    if (cache.complete()) {
        // Restores into the empty database created above. With --no-owner the objects belong to
        // the user who connects, whatever owner the dump names.
        runPgProgram(QStringLiteral("pg_restore"),
                     {QStringLiteral("--no-owner"), QStringLiteral("-d"), kDatabaseName, cache.data},
                     m_settings);
    } else {
        // The first run seeds the cluster's database directly and goes on using it. The dump is
        // taken now, before the load changes any row, and serves later runs only.
        seed(m_settings, size, cache.passwords);
        runPgProgram(QStringLiteral("pg_dump"),
                     {QStringLiteral("-Fc"), QStringLiteral("-f"), cache.data, kDatabaseName}, m_settings);
        csa::serverdb::writeOwnerOnlyFile(cache.mark, QByteArray::number(size));
    }
    analyze(m_settings); // a restore brings no planner statistics
}

// Adds the daily counts up by month and keeps the months with enough rows. The QMap is sorted by
// date, so m_months comes out in ascending order.
void AuditDatabase::readMonths() {
    QMap<QDate, qint64> perMonth;
    {
        const QSqlDatabase db = csa::serverdb::openDatabase(m_settings, kConnection);
        QSqlQuery days = csa::serverdb::runQuery(
            db, QStringLiteral("SELECT DTSERVPREST, COUNT(*) FROM SERVPREST GROUP BY DTSERVPREST"));
        while (days.next()) {
            const QDate day = csa::serverdb::timestampFromValue(days.value(0)).date();
            // Each day is mapped to the first of its month, and a month not seen before starts at
            // 0.
            perMonth[QDate(day.year(), day.month(), 1)] += days.value(1).toLongLong();
        }
    }
    csa::serverdb::closeDatabase(kConnection);
    qint64 fullest = 0;
    for (const qint64 count : perMonth)
        fullest = std::max(fullest, count);
    for (auto month = perMonth.cbegin(); month != perMonth.cend(); ++month) {
        // Doubling the count avoids the rounding of an integer half. With 5 in the fullest month,
        // a month of 3 passes (6 >= 5) and one of 2 doesn't (4 < 5), though 5 / 2 would have let
        // it in.
        if (2 * month.value() >= fullest)
            m_months.append(month.key());
    }
    if (m_months.isEmpty())
        throw csa::Error(QStringLiteral("The seeded database holds no CSA"));
}

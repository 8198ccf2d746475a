/*
 * Runs a benchmark database cluster through PostgreSQL's own command-line programs and turns the
 * failure of a required step into an Error that carries the program's output. Construction goes
 * from checking the installation through preparing the folder and, if needed, initialising it, to
 * a running server. Recreating a database relies on that server, which the destructor stops. The
 * data folder stays on disk, and its content decides whether the next run initialises again.
 */
#include "bench_cluster.h"

#include "csa/data/errors.h"
#include "csa/testsupport/postgres_programs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace csa::bench {

namespace {

using testsupport::PostgresOutcome;

// Five minutes, longer than the 120 seconds pg_ctl is told to wait in start(), so that pg_ctl
// gives up first and can report why.
constexpr int kProgramTimeoutMs = 300000;

PostgresOutcome runPostgresProgram(const QString& name, const QStringList& arguments) {
    return testsupport::runPostgresProgram(name, arguments, QDir::tempPath(), kProgramTimeoutMs);
}

// Only for steps that must succeed; isRunning() and stop() do without it, because there a failure
// is an answer or can be ignored.
void require(const PostgresOutcome& outcome, const QString& what) {
    if (!outcome.ok)
        throw Error(what + QStringLiteral(":\n") + outcome.output);
}

} // namespace

BenchCluster::BenchCluster(QString folder)
    : m_folder(std::move(folder)) {
    // Checked before the folder is touched, so a machine without PostgreSQL is left unchanged.
    if (!QFileInfo(testsupport::postgresProgram(QStringLiteral("pg_ctl"))).isExecutable())
        throw Error(QStringLiteral("PostgreSQL 15 is not installed (run tools/setup)"));
    if (!QDir().mkpath(m_folder))
        throw Error(QStringLiteral("Cannot create %1").arg(m_folder));
    // Has to come before the first program runs, since initdb creates the data folder inside this
    // one.
    if (!testsupport::giveToPostgresUser(m_folder))
        throw Error(QStringLiteral("Cannot give %1 to the postgres user").arg(m_folder));
    // initdb writes PG_VERSION into the data folder; without that file the folder counts as not
    // initialised.
    if (!QFileInfo::exists(dataDir() + QStringLiteral("/PG_VERSION"))) {
        initialise();
        m_new = true;
    }
    // A second start on the same data folder would fail, so a server left running is used as it
    // is.
    if (!isRunning())
        start();
}

BenchCluster::~BenchCluster() {
    stop();
}

QString BenchCluster::dataDir() const {
    return m_folder + QStringLiteral("/data");
}

void BenchCluster::initialise() const {
    // initdb refuses a data folder that is not empty.
    QDir(dataDir()).removeRecursively(); // what a broken earlier initdb left
    require(runPostgresProgram(QStringLiteral("initdb"), testsupport::initdbArguments(dataDir(), user())),
            QStringLiteral("initdb failed"));
    // Appended after what initdb wrote: when a setting occurs twice, PostgreSQL uses the last one.
    // The server reads the file at its start, so this must be done before start().
    QFile config(dataDir() + QStringLiteral("/postgresql.conf"));
    if (!config.open(QIODevice::Append | QIODevice::Text))
        throw Error(QStringLiteral("Cannot write postgresql.conf: %1").arg(config.errorString()));
    // Socket only; durability off, since a lost benchmark database is only seeded again.
    config.write(QString(QStringLiteral("\n# benchmark cluster\n") +
                         testsupport::socketOnlySettings(m_folder, port()) +
                         QStringLiteral("shared_buffers = 512MB\n"
                                        "max_connections = 40\n"))
                     .toUtf8());
}

// pg_ctl status exits with 0 only for a running server; any other outcome, even a failed call,
// reads as not running.
bool BenchCluster::isRunning() const {
    return runPostgresProgram(QStringLiteral("pg_ctl"),
                              {QStringLiteral("-D"), dataDir(), QStringLiteral("status")})
        .ok;
}

// With -w pg_ctl returns only once the server is ready, so databases can be created right after
// it.
void BenchCluster::start() const {
    require(runPostgresProgram(QStringLiteral("pg_ctl"),
                               {QStringLiteral("-D"), dataDir(), QStringLiteral("-l"),
                                m_folder + QStringLiteral("/server.log"), QStringLiteral("-w"),
                                QStringLiteral("-t"), QStringLiteral("120"), QStringLiteral("start")}),
            QStringLiteral("The PostgreSQL server did not start"));
}

// Fast mode disconnects open sessions instead of waiting for them. The result is dropped, as the
// destructor calls this and must not throw.
void BenchCluster::stop() const {
    runPostgresProgram(QStringLiteral("pg_ctl"),
                       {QStringLiteral("-D"), dataDir(), QStringLiteral("-m"), QStringLiteral("fast"),
                        QStringLiteral("-w"), QStringLiteral("stop")});
}

void BenchCluster::recreateDatabase(const QString& name) const {
    if (!testsupport::isPlainDatabaseName(name))
        throw Error(QStringLiteral("Invalid database name %1").arg(name));
    // PostgreSQL's clients take a host that begins with a slash as the folder of the Unix socket,
    // so the cluster's folder has to be an absolute path.
    const QStringList server = {QStringLiteral("-h"), host(), QStringLiteral("-p"), QString::number(port()),
                                QStringLiteral("-U"), user()};
    // --if-exists lets the first run pass. dropdb fails while a session is connected to the
    // database, so callers must close their connections to it first.
    require(runPostgresProgram(QStringLiteral("dropdb"),
                               server + QStringList{QStringLiteral("--if-exists"), name}),
            QStringLiteral("dropdb failed"));
    require(runPostgresProgram(QStringLiteral("createdb"), server + QStringList{name}),
            QStringLiteral("createdb failed"));
}

} // namespace csa::bench

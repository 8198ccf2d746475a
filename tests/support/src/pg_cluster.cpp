/*
 * Runs a private PostgreSQL server in a temporary folder that holds its data, socket and log. The
 * constructor creates the folder, hands it to the postgres user when running as root, starts a
 * watchdog, and then runs initdb, writes the settings and starts the server; a step that fails
 * throws std::runtime_error. The destructor stops the server before it deletes the folder. If the
 * process dies without reaching the destructor, the detached watchdog does both.
 */
#include "csa/testsupport/pg_cluster.h"

#include "csa/testsupport/postgres_programs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace csa::testsupport {

namespace {

const QString kRunuser = QStringLiteral("/usr/sbin/runuser");
constexpr int kProgramTimeoutMs = 120000;

bool runningAsRoot() {
    return ::geteuid() == 0;
}

PostgresOutcome runProgram(const QString& name, const QStringList& arguments, const QString& workingDir) {
    return runPostgresProgram(name, arguments, workingDir, kProgramTimeoutMs);
}

[[noreturn]] void fail(const QString& what, const QString& detail) {
    throw std::runtime_error(QString(what + QStringLiteral(":\n") + detail).toStdString());
}

// Only the last 4000 bytes are kept, since the newest lines tell why a start failed. An unreadable
// log gives an empty string, so the caller can still report pg_ctl's own output.
QString serverLog(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll().right(4000)) : QString();
}

} // namespace

QString PgCluster::unavailableReason() {
    for (const QString& name : {QStringLiteral("initdb"), QStringLiteral("pg_ctl"),
                                QStringLiteral("postgres"), QStringLiteral("createdb")}) {
        if (!QFileInfo(postgresProgram(name)).isExecutable())
            return QStringLiteral("PostgreSQL 15 is not installed (%1 missing); run tools/setup")
                .arg(postgresProgram(name));
    }
    // PostgreSQL refuses to run as root, so root needs both runuser and an account to switch to.
    if (runningAsRoot() && (!QFileInfo(kRunuser).isExecutable() || !::getpwnam("postgres")))
        return QStringLiteral("running as root needs %1 and the postgres system user").arg(kRunuser);
    return {};
}

PgCluster::PgCluster(int maxConnections)
    : m_dir(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/csa-pg-XXXXXX")))
    , m_maxConnections(maxConnections) {
    if (!m_dir->isValid())
        fail(QStringLiteral("Cannot create the cluster folder"), m_dir->errorString());
    if (!giveToPostgresUser(m_dir->path()))
        fail(QStringLiteral("Cannot give the cluster folder to the postgres user"), m_dir->path());
    // Started before initdb, so that a process killed during the steps below still gets its server
    // stopped and its folder removed. If one of them throws instead, the destructor does not run,
    // but the member m_dir still deletes the folder, and that ends the watchdog.
    startWatchdog();

    const PostgresOutcome init =
        runProgram(QStringLiteral("initdb"),
                   initdbArguments(dataDir(), user()) << QStringLiteral("--no-sync"), m_dir->path());
    if (!init.ok)
        fail(QStringLiteral("initdb failed"), init.output);
    configure();
    start();
}

void PgCluster::configure() const {
    QFile config(dataDir() + QStringLiteral("/postgresql.conf"));
    // Appending is enough to override what initdb wrote, because PostgreSQL uses the last value of
    // a repeated setting.
    if (!config.open(QIODevice::Append | QIODevice::Text))
        fail(QStringLiteral("Cannot write postgresql.conf"), config.errorString());
    config.write(QString(QStringLiteral("\n# test cluster: socket only, no durability\n") +
                         socketOnlySettings(host(), kPort) +
                         QStringLiteral("max_connections = %1\n").arg(m_maxConnections))
                     .toUtf8());
}

void PgCluster::start() {
    const QString log = m_dir->path() + QStringLiteral("/server.log");
    // With -w pg_ctl returns only once the server is ready or 60 seconds have passed. That stays
    // below the 120 seconds of kProgramTimeoutMs, so a slow start is reported by pg_ctl itself
    // rather than cut off by the timeout.
    const PostgresOutcome started =
        runProgram(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), dataDir(), QStringLiteral("-l"), log, QStringLiteral("-w"),
                    QStringLiteral("-t"), QStringLiteral("60"), QStringLiteral("start")},
                   m_dir->path());
    if (!started.ok) {
        stop(); // a server that came up late must not outlive its folder
        fail(QStringLiteral("The PostgreSQL server did not start"), started.output + serverLog(log));
    }
    m_running = true;
}

PgCluster::~PgCluster() {
    if (m_running)
        stop();
    m_dir.reset(); // removes the folder; the watchdog sees it gone and ends
}

// The folder path serves as the host name: libpq takes a host that begins with a slash as a socket
// directory, and configure() makes the server put its socket there.
QString PgCluster::host() const {
    return m_dir->path();
}

QString PgCluster::dataDir() const {
    return m_dir->path() + QStringLiteral("/data");
}

void PgCluster::createDatabase(const QString& name) const {
    // Checked before the name reaches the command line, where one that begins with a hyphen would
    // be read as an option of createdb.
    if (!isPlainDatabaseName(name))
        fail(QStringLiteral("Invalid database name"), name);
    const PostgresOutcome created = runProgram(QStringLiteral("createdb"),
                                               {QStringLiteral("-h"), host(), QStringLiteral("-p"),
                                                QString::number(kPort), QStringLiteral("-U"), user(), name},
                                               m_dir->path());
    if (!created.ok)
        fail(QStringLiteral("createdb failed"), created.output);
}

// A fast shutdown disconnects the clients and rolls back their transactions. If it has not
// succeeded after 30 seconds, an immediate one ends the server without a clean shutdown; its
// outcome is ignored because no harsher step follows.
void PgCluster::stop() const {
    const QStringList fast = {QStringLiteral("-D"), dataDir(),
                              QStringLiteral("-m"), QStringLiteral("fast"),
                              QStringLiteral("-w"), QStringLiteral("-t"),
                              QStringLiteral("30"), QStringLiteral("stop")};
    if (!runProgram(QStringLiteral("pg_ctl"), fast, m_dir->path()).ok)
        runProgram(QStringLiteral("pg_ctl"),
                   {QStringLiteral("-D"), dataDir(), QStringLiteral("-m"), QStringLiteral("immediate"),
                    QStringLiteral("stop")},
                   m_dir->path());
}

void PgCluster::startWatchdog() const {
    // Polls for this process; once it is gone while the folder still exists, stops the server and
    // removes the folder. Values reach the script as positional parameters, never as script text.
    static const QString script = QStringLiteral(
        "while [ -d \"/proc/$1\" ] && [ -d \"$4\" ]; do sleep 1; done\n"
        "if [ -d \"$4\" ]; then\n"
        "  if [ \"$(id -u)\" = 0 ]; then runuser -u postgres -- \"$2\" -D \"$3\" -m immediate stop\n"
        "  else \"$2\" -D \"$3\" -m immediate stop; fi\n"
        "  rm -rf \"$4\"\n"
        "fi\n");
    QProcess watchdog;
    watchdog.setProgram(QStringLiteral("/bin/sh"));
    // With `sh -c` the first argument after the script becomes $0, so the label has to be there
    // for the process id to be $1, pg_ctl $2, the data folder $3 and the cluster folder $4.
    watchdog.setArguments({QStringLiteral("-c"), script, QStringLiteral("csa-pg-watchdog"),
                           QString::number(QCoreApplication::applicationPid()),
                           postgresProgram(QStringLiteral("pg_ctl")), dataDir(), m_dir->path()});
    // The watchdog can outlive the test, so it must not hold the test's streams open: whoever
    // reads the test's output through a pipe would otherwise wait for its end.
    watchdog.setStandardInputFile(QProcess::nullDevice());
    watchdog.setStandardOutputFile(QProcess::nullDevice());
    watchdog.setStandardErrorFile(QProcess::nullDevice());
    // Detached, so that it survives both this local QProcess and the process it watches.
    watchdog.startDetached();
}

} // namespace csa::testsupport

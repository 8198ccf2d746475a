#include "csa/testsupport/pg_cluster.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>

namespace csa::testsupport {

namespace {

const QString kBinaries = QStringLiteral("/usr/lib/postgresql/15/bin");
const QString kServiceUser = QStringLiteral("postgres");
const QString kRunuser = QStringLiteral("/usr/sbin/runuser");

QString binary(const QString& name) {
    return kBinaries + QLatin1Char('/') + name;
}

bool runningAsRoot() {
    return ::geteuid() == 0;
}

struct Outcome {
    bool ok = false;
    QString output;
};

// Runs a PostgreSQL program, as the postgres user when we are root; arguments never pass through a shell.
Outcome runProgram(const QString& program, const QStringList& arguments, const QString& workingDir) {
    QProcess process;
    process.setWorkingDirectory(workingDir);
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (runningAsRoot())
        process.start(kRunuser,
                      QStringList{QStringLiteral("-u"), kServiceUser, QStringLiteral("--"), program} +
                          arguments);
    else
        process.start(program, arguments);
    const bool finished = process.waitForFinished(120000);
    Outcome outcome;
    outcome.output = QString::fromLocal8Bit(process.readAll());
    outcome.ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!finished)
        process.kill();
    return outcome;
}

[[noreturn]] void fail(const QString& what, const QString& detail) {
    throw std::runtime_error(QString(what + QStringLiteral(":\n") + detail).toStdString());
}

QString serverLog(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll().right(4000)) : QString();
}

void giveToServiceUser(const QString& path) {
    const passwd* account = ::getpwnam("postgres");
    if (!account || ::chown(QFile::encodeName(path).constData(), account->pw_uid, account->pw_gid) != 0)
        fail(QStringLiteral("Cannot give the cluster folder to the postgres user"), path);
}

} // namespace

QString PgCluster::unavailableReason() {
    for (const QString& name : {QStringLiteral("initdb"), QStringLiteral("pg_ctl"),
                                QStringLiteral("postgres"), QStringLiteral("createdb")}) {
        if (!QFileInfo(binary(name)).isExecutable())
            return QStringLiteral("PostgreSQL 15 is not installed (%1 missing); run tools/setup")
                .arg(binary(name));
    }
    if (runningAsRoot() && (!QFileInfo(kRunuser).isExecutable() || !::getpwnam("postgres")))
        return QStringLiteral("running as root needs %1 and the postgres system user").arg(kRunuser);
    return {};
}

PgCluster::PgCluster(int maxConnections)
    : m_dir(std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/csa-pg-XXXXXX")))
    , m_maxConnections(maxConnections) {
    if (!m_dir->isValid())
        fail(QStringLiteral("Cannot create the cluster folder"), m_dir->errorString());
    if (runningAsRoot())
        giveToServiceUser(m_dir->path());
    startWatchdog();

    const Outcome init = runProgram(binary(QStringLiteral("initdb")),
                                    {QStringLiteral("-D"), dataDir(), QStringLiteral("-U"), user(),
                                     QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                                     QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                                     QStringLiteral("--no-sync"), QStringLiteral("--no-instructions")},
                                    m_dir->path());
    if (!init.ok)
        fail(QStringLiteral("initdb failed"), init.output);
    configure();
    start();
}

void PgCluster::configure() const {
    QFile config(dataDir() + QStringLiteral("/postgresql.conf"));
    if (!config.open(QIODevice::Append | QIODevice::Text))
        fail(QStringLiteral("Cannot write postgresql.conf"), config.errorString());
    config.write(QStringLiteral("\n# test cluster: socket only, no durability\n"
                                "listen_addresses = ''\n"
                                "unix_socket_directories = '%1'\n"
                                "port = %2\n"
                                "fsync = off\n"
                                "synchronous_commit = off\n"
                                "full_page_writes = off\n"
                                "max_connections = %3\n")
                     .arg(host())
                     .arg(kPort)
                     .arg(m_maxConnections)
                     .toUtf8());
}

void PgCluster::start() {
    const QString log = m_dir->path() + QStringLiteral("/server.log");
    const Outcome started =
        runProgram(binary(QStringLiteral("pg_ctl")),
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

QString PgCluster::host() const {
    return m_dir->path();
}

QString PgCluster::dataDir() const {
    return m_dir->path() + QStringLiteral("/data");
}

void PgCluster::createDatabase(const QString& name) const {
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        fail(QStringLiteral("Invalid database name"), name);
    const Outcome created = runProgram(binary(QStringLiteral("createdb")),
                                       {QStringLiteral("-h"), host(), QStringLiteral("-p"),
                                        QString::number(kPort), QStringLiteral("-U"), user(), name},
                                       m_dir->path());
    if (!created.ok)
        fail(QStringLiteral("createdb failed"), created.output);
}

void PgCluster::stop() const {
    const QStringList fast = {QStringLiteral("-D"), dataDir(),
                              QStringLiteral("-m"), QStringLiteral("fast"),
                              QStringLiteral("-w"), QStringLiteral("-t"),
                              QStringLiteral("30"), QStringLiteral("stop")};
    if (!runProgram(binary(QStringLiteral("pg_ctl")), fast, m_dir->path()).ok)
        runProgram(binary(QStringLiteral("pg_ctl")),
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
    watchdog.setArguments({QStringLiteral("-c"), script, QStringLiteral("csa-pg-watchdog"),
                           QString::number(QCoreApplication::applicationPid()),
                           binary(QStringLiteral("pg_ctl")), dataDir(), m_dir->path()});
    watchdog.setStandardInputFile(QProcess::nullDevice());
    watchdog.setStandardOutputFile(QProcess::nullDevice());
    watchdog.setStandardErrorFile(QProcess::nullDevice());
    watchdog.startDetached();
}

} // namespace csa::testsupport

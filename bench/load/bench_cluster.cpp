#include "bench_cluster.h"

#include "csa/data/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <pwd.h>
#include <unistd.h>

namespace csa::bench {

namespace {

const QString kBinaries = QStringLiteral("/usr/lib/postgresql/15/bin");

struct Outcome {
    bool ok = false;
    QString output;
};

// Runs a PostgreSQL program, as the postgres user when we are root; arguments never pass through a shell.
Outcome runPostgresProgram(const QString& name, const QStringList& arguments) {
    const QString program = kBinaries + QLatin1Char('/') + name;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(QDir::tempPath());
    if (::geteuid() == 0)
        process.start(
            QStringLiteral("/usr/sbin/runuser"),
            QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} +
                arguments);
    else
        process.start(program, arguments);
    const bool finished = process.waitForFinished(300000);
    if (!finished)
        process.kill();
    return {finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0,
            QString::fromLocal8Bit(process.readAll())};
}

void require(const Outcome& outcome, const QString& what) {
    if (!outcome.ok)
        throw Error(what + QStringLiteral(":\n") + outcome.output);
}

void giveToPostgres(const QString& path) {
    if (::geteuid() != 0)
        return;
    const passwd* account = ::getpwnam("postgres");
    if (!account || ::chown(QFile::encodeName(path).constData(), account->pw_uid, account->pw_gid) != 0)
        throw Error(QStringLiteral("Cannot give %1 to the postgres user").arg(path));
}

} // namespace

BenchCluster::BenchCluster(QString folder)
    : m_folder(std::move(folder)) {
    if (!QFileInfo(kBinaries + QStringLiteral("/pg_ctl")).isExecutable())
        throw Error(QStringLiteral("PostgreSQL 15 is not installed (run tools/setup)"));
    if (!QDir().mkpath(m_folder))
        throw Error(QStringLiteral("Cannot create %1").arg(m_folder));
    giveToPostgres(m_folder);
    if (!QFileInfo::exists(dataDir() + QStringLiteral("/PG_VERSION"))) {
        initialise();
        m_new = true;
    }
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
    QDir(dataDir()).removeRecursively(); // what a broken earlier initdb left
    require(runPostgresProgram(QStringLiteral("initdb"),
                               {QStringLiteral("-D"), dataDir(), QStringLiteral("-U"), user(),
                                QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"),
                                QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
                                QStringLiteral("--no-instructions")}),
            QStringLiteral("initdb failed"));
    QFile config(dataDir() + QStringLiteral("/postgresql.conf"));
    if (!config.open(QIODevice::Append | QIODevice::Text))
        throw Error(QStringLiteral("Cannot write postgresql.conf: %1").arg(config.errorString()));
    // Socket only; durability off, since a lost benchmark database is only seeded again.
    config.write(QStringLiteral("\n# benchmark cluster\n"
                                "listen_addresses = ''\n"
                                "unix_socket_directories = '%1'\n"
                                "port = %2\n"
                                "fsync = off\n"
                                "synchronous_commit = off\n"
                                "full_page_writes = off\n"
                                "shared_buffers = 512MB\n"
                                "max_connections = 40\n")
                     .arg(m_folder)
                     .arg(port())
                     .toUtf8());
}

bool BenchCluster::isRunning() const {
    return runPostgresProgram(QStringLiteral("pg_ctl"),
                              {QStringLiteral("-D"), dataDir(), QStringLiteral("status")})
        .ok;
}

void BenchCluster::start() const {
    require(runPostgresProgram(QStringLiteral("pg_ctl"),
                               {QStringLiteral("-D"), dataDir(), QStringLiteral("-l"),
                                m_folder + QStringLiteral("/server.log"), QStringLiteral("-w"),
                                QStringLiteral("-t"), QStringLiteral("120"), QStringLiteral("start")}),
            QStringLiteral("The PostgreSQL server did not start"));
}

void BenchCluster::stop() const {
    runPostgresProgram(QStringLiteral("pg_ctl"),
                       {QStringLiteral("-D"), dataDir(), QStringLiteral("-m"), QStringLiteral("fast"),
                        QStringLiteral("-w"), QStringLiteral("stop")});
}

void BenchCluster::recreateDatabase(const QString& name) const {
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        throw Error(QStringLiteral("Invalid database name %1").arg(name));
    const QStringList server = {QStringLiteral("-h"), host(), QStringLiteral("-p"), QString::number(port()),
                                QStringLiteral("-U"), user()};
    require(runPostgresProgram(QStringLiteral("dropdb"),
                               server + QStringList{QStringLiteral("--if-exists"), name}),
            QStringLiteral("dropdb failed"));
    require(runPostgresProgram(QStringLiteral("createdb"), server + QStringList{name}),
            QStringLiteral("createdb failed"));
}

} // namespace csa::bench

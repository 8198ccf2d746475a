/*
 * Runs the PostgreSQL 15 programs and supplies the arguments and settings for a cluster reached
 * only through a Unix socket. Under root, runPostgresProgram() switches to the postgres user
 * through runuser, so giveToPostgresUser() must first have made the cluster folder that user's
 * own.
 */
#include "csa/testsupport/postgres_programs.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <pwd.h>
#include <unistd.h>

namespace csa::testsupport {

QString postgresProgram(const QString& name) {
    return QStringLiteral("/usr/lib/postgresql/15/bin/") + name;
}

PostgresOutcome runPostgresProgram(const QString& name, const QStringList& arguments,
                                   const QString& workingDir, int timeoutMs) {
    const QString program = postgresProgram(name);
    QProcess process;
    process.setWorkingDirectory(workingDir);
    // Merged, so that error messages end up in the single output text that a caller can report.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The `--` ends runuser's own options, so that arguments such as -D and -U reach the program.
    if (::geteuid() == 0)
        process.start(
            QStringLiteral("/usr/sbin/runuser"),
            QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} +
                arguments);
    else
        process.start(program, arguments);
    // False both for a program that could not start and for one still running at the timeout; ok
    // is then false and the output holds only what had arrived.
    const bool finished = process.waitForFinished(timeoutMs);
    PostgresOutcome outcome;
    outcome.output = QString::fromLocal8Bit(process.readAll());
    outcome.ok = finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!finished)
        process.kill();
    return outcome;
}

bool giveToPostgresUser(const QString& path) {
    // Without root the server runs as the current user, so the folder needs no new owner.
    if (::geteuid() != 0)
        return true;
    const passwd* account = ::getpwnam("postgres");
    return account && ::chown(QFile::encodeName(path).constData(), account->pw_uid, account->pw_gid) == 0;
}

QStringList initdbArguments(const QString& dataDir, const QString& user) {
    // The C locale sorts by byte value, so the order of query results does not depend on the
    // machine's locale.
    return {QStringLiteral("-D"),         dataDir,
            QStringLiteral("-U"),         user,
            QStringLiteral("-A"),         QStringLiteral("trust"),
            QStringLiteral("-E"),         QStringLiteral("UTF8"),
            QStringLiteral("--locale=C"), QStringLiteral("--no-instructions")};
}

QString socketOnlySettings(const QString& socketDir, int port) {
    // An empty listen_addresses opens no TCP port; the port number then only forms the socket's
    // file name, as in .s.PGSQL.5432.
    return QStringLiteral("listen_addresses = ''\n"
                          "unix_socket_directories = '%1'\n"
                          "port = %2\n"
                          "fsync = off\n"
                          "synchronous_commit = off\n"
                          "full_page_writes = off\n")
        .arg(socketDir)
        .arg(port);
}

bool isPlainDatabaseName(const QString& name) {
    // Accepts test_1 and _x, but not 1test, Test, a-b or an empty name.
    static const QRegularExpression plain(QStringLiteral("^[a-z_][a-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

} // namespace csa::testsupport

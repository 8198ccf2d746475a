/*
 * Makes, inspects and restores PostgreSQL backups by running pg_dump and pg_restore as child
 * processes. Each public function builds an argument list and hands it to runTool, which finds the
 * program, puts the connection into its environment and waits for it to end. A program that does
 * not start or crashes comes back with exit code -1, so the callers' one test for a nonzero code
 * covers that too, and they throw with the error text collected.
 */
#include "postgres_backup.h"

#include "csa/data/errors.h"

#include <QProcess>
#include <QStandardPaths>

namespace csa::serverapp {

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

QString toolPath(const QString& name) {
    // The search path goes first, then the folder where Debian's packages put the version 15
    // programs, which is not normally on that path.
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/lib/postgresql/15/bin")});
    if (path.isEmpty())
        throw Error(QStringLiteral("O programa %1 não foi encontrado; instale o pacote postgresql-client-15.")
                        .arg(name));
    return path;
}

// The database as a connection string of its name alone; host, port, user and password travel in the
// environment.
QString databaseArgument(const serverdb::DatabaseSettings& settings) {
    QString name = settings.databaseName;
    // Backslashes have to be doubled first; in the other order, the one added before a quote would
    // be doubled as well and the quote would end the value. The name o'x gives dbname='o\'x'.
    name.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QStringLiteral("--dbname=dbname='%1'").arg(name);
}

ToolRun runTool(const QString& name, const QStringList& arguments,
                const serverdb::DatabaseSettings& settings) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGHOST"), settings.host);
    environment.insert(QStringLiteral("PGPORT"), QString::number(settings.port));
    environment.insert(QStringLiteral("PGUSER"), settings.user);
    // Limits the connection attempt to 10 seconds, since the wait for the program's end below has
    // no limit.
    environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    // An inherited password is removed first, so the child sees this variable only with the value
    // databasePassword returned.
    environment.remove(QStringLiteral("PGPASSWORD"));
    if (const QString password = serverdb::databasePassword(settings); !password.isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), password);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(toolPath(name), arguments);
    ToolRun run;
    // The -1 waits without a limit, because a large dump or restore can outlast Qt's default of 30
    // seconds. On failure exitCode keeps its initial -1.
    if (!process.waitForStarted() || !process.waitForFinished(-1) ||
        process.exitStatus() != QProcess::NormalExit) {
        run.err = process.errorString();
        return run;
    }
    run.exitCode = process.exitCode();
    // QProcess collects both streams while it waits, so they can be read after the end; the whole
    // output is held in memory.
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return run;
}

} // namespace

void backupPostgres(const serverdb::DatabaseSettings& settings, const QString& emptyFile) {
    // With --no-password the program fails instead of stopping at a password prompt.
    const ToolRun dump = runTool(QStringLiteral("pg_dump"),
                                 {QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                                  QStringLiteral("--file=") + emptyFile, databaseArgument(settings)},
                                 settings);
    if (dump.exitCode != 0)
        throw Error(QStringLiteral("O pg_dump falhou: %1").arg(dump.err));
}

int postgresBackupVersion(const serverdb::DatabaseSettings& settings, const QString& file) {
    // Listing the contents needs no database and shows whether pg_restore can read the file at
    // all, before rows are asked of it.
    const ToolRun list = runTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), file}, settings);
    if (list.exitCode != 0)
        throw Error(QStringLiteral("%1 não é uma cópia de segurança do pg_dump: %2").arg(file, list.err));
    // "--file=-" sends the rows as a script to standard output instead of into a database.
    const ToolRun versions = runTool(QStringLiteral("pg_restore"),
                                     {QStringLiteral("--data-only"), QStringLiteral("--table=schema_version"),
                                      QStringLiteral("--file=-"), file},
                                     settings);
    if (versions.exitCode != 0)
        throw Error(
            QStringLiteral("Não foi possível ler a versão do esquema em %1: %2").arg(file, versions.err));
    // The rows of the table between its COPY line and "\.", the version first.
    int version = 0;
    // Switched on by the COPY line, which is not itself read as a row. Rows starting with 5 and 6
    // followed by "\." give version 6; a first field that is no number counts as 0.
    bool inTable = false;
    for (const QString& line : versions.out.split(QLatin1Char('\n'))) {
        if (inTable && line == QLatin1String("\\."))
            break;
        if (inTable)
            version = qMax(version, line.section(QLatin1Char('\t'), 0, 0).toInt());
        else
            inTable =
                line.startsWith(QLatin1String("COPY ")) && line.contains(QLatin1String("schema_version"));
    }
    return version;
}

void restorePostgres(const serverdb::DatabaseSettings& settings, const QString& file) {
    // --if-exists keeps --clean from failing on objects the target does not have, and --no-owner
    // gives the restored objects to the connecting user instead of their former owners.
    const ToolRun restore =
        runTool(QStringLiteral("pg_restore"),
                {QStringLiteral("--clean"), QStringLiteral("--if-exists"), QStringLiteral("--no-owner"),
                 QStringLiteral("--single-transaction"), QStringLiteral("--exit-on-error"),
                 QStringLiteral("--no-password"), databaseArgument(settings), file},
                settings);
    if (restore.exitCode != 0)
        throw Error(
            QStringLiteral("O pg_restore falhou; o banco de dados está como estava: %1").arg(restore.err));
}

} // namespace csa::serverapp

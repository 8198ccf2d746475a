/*
 * Implements the backup and restore commands for SQLite and PostgreSQL. Each one parses its line
 * through runParsed, reads the database settings, checks schema versions and only then copies
 * data. SQLite copies go through the command's own open connection, while PostgreSQL copies run
 * after that connection has closed, using the settings alone. Failures are thrown as Error, which
 * runParsed prints and turns into exit code 1.
 */
#include "backup_commands.h"

#include "backup_file.h"
#include "command_run.h"
#include "command_settings.h"
#include "csa/data/errors.h"
#include "csa/serverdb/migrations.h"
#include "postgres_backup.h"
#include "sqlite_backup.h"

#include <QFileInfo>

namespace csa::serverapp {

namespace {

using serverdb::Backend;

int backup(const QStringList& arguments, CommandStreams& io) {
    cli::CommandLine line = databaseCommandLine(
        QStringLiteral("backup"), {QStringLiteral("ARQUIVO [opções]")},
        QStringLiteral(
            "Grava uma cópia de segurança consistente do banco de dados num arquivo novo, legível "
            "só pelo dono, enquanto os servidores continuam a usá-lo: com SQLite, um banco SQLite "
            "(VACUUM INTO); com PostgreSQL, um arquivo do pg_dump no formato custom. A cópia "
            "guarda tudo, também os operadores com os resumos das senhas: guarde-a como o banco."));
    // Exactly one positional argument is accepted, which is what lets constFirst below be called
    // without a test.
    line.setArgumentCount(1, 1);
    return runParsed(line, arguments, io, [&](const QCommandLineParser& parser) {
        const serverdb::DatabaseSettings settings = databaseSettingsFor(parser);
        // Opening a missing SQLite file can create an empty one, so the file is checked before any
        // connection is made.
        if (settings.backend == Backend::Sqlite && !QFileInfo(settings.sqlitePath).isFile())
            throw Error(QStringLiteral("O banco de dados %1 não existe.").arg(settings.sqlitePath));
        // The target is claimed before the database is opened: an existing file ends the command
        // here. If a later step throws, this object's destructor removes the partial file.
        BackupFile file(parser.positionalArguments().constFirst());
        int version = 0;
        withDatabase(parser, [&](const QSqlDatabase& db) {
            version = serverdb::schemaVersion(db);
            // Version 0 stands for a database without the CSA schema. Throwing inside the callback
            // also closes the connection.
            if (version == 0)
                throw Error(QStringLiteral("O banco de dados não tem o esquema do CSA; nada foi copiado."));
            // VACUUM INTO accepts a target that exists only if it is empty, as the new partial
            // file is.
            if (settings.backend == Backend::Sqlite)
                backupSqlite(db, file.partialPath());
        });
        if (settings.backend == Backend::Postgresql)
            backupPostgres(settings, file.partialPath());
        // The copy gets its final name only after either backend has finished, so a file under
        // that name is not a half-written one.
        file.commit();
        io.out << QStringLiteral("Cópia de segurança do banco de dados (esquema na versão %1) gravada em %2.")
                      .arg(version)
                      .arg(parser.positionalArguments().constFirst())
               << Qt::endl;
        return kDone;
    });
}

int restore(const QStringList& arguments, CommandStreams& io) {
    cli::CommandLine line = databaseCommandLine(
        QStringLiteral("restore"), {QStringLiteral("ARQUIVO [opções]")},
        QStringLiteral("Substitui todo o conteúdo do banco de dados configurado pelo de uma cópia de "
                       "csa-server backup, numa só transação: se algo falhar, o banco fica como estava. Um "
                       "banco que falta é criado. Pare antes os servidores que usam o banco e inicie-os "
                       "depois; uma cópia de esquema mais antigo é levada à versão atual por csa-server "
                       "migrate (o serviço o executa ao iniciar). Com PostgreSQL, os papéis que têm "
                       "permissões nas tabelas precisam existir."));
    line.setArgumentCount(1, 1);
    return runParsed(line, arguments, io, [&](const QCommandLineParser& parser) {
        const serverdb::DatabaseSettings settings = databaseSettingsFor(parser);
        const QString file = parser.positionalArguments().constFirst();
        const bool sqlite = settings.backend == Backend::Sqlite;
        // The version is read from the copy itself before the database is opened, so an unsuitable
        // file is refused with the database untouched.
        const int version = sqlite ? sqliteBackupVersion(file) : postgresBackupVersion(settings, file);
        if (version == 0)
            throw Error(QStringLiteral("%1 não é uma cópia de segurança do banco do CSA.").arg(file));
        // For example, a copy at version 7 is refused by a program whose latest version is 5,
        // while one at version 4 goes on and gets the migrate hint at the end.
        if (version > serverdb::latestSchemaVersion())
            throw Error(
                QStringLiteral("A cópia %1 tem o esquema na versão %2, mais nova que a deste programa (%3).")
                    .arg(file)
                    .arg(version)
                    .arg(serverdb::latestSchemaVersion()));
        // For SQLite the whole restore happens in this callback. For PostgreSQL it only compares
        // versions: a database at 6 refuses a copy at 5, while an equal or lower version passes,
        // including 0 for an empty database.
        withDatabase(parser, [&](const QSqlDatabase& db) {
            if (sqlite) {
                restoreSqlite(db, file);
                // This leaves only the callback; the command goes on to the success message.
                return;
            }
            // The tables of a newer schema than the copy's would stay beside it.
            if (const int current = serverdb::schemaVersion(db); current > version)
                throw Error(
                    QStringLiteral(
                        "O banco de dados está na versão %1 do esquema, mais nova que a da cópia (%2); "
                        "restaure-a num banco vazio.")
                        .arg(current)
                        .arg(version));
        });
        // Reached only if the version check did not throw, and after withDatabase has closed its
        // connection.
        if (!sqlite)
            restorePostgres(settings, file);
        io.out << QStringLiteral("Banco de dados restaurado de %1 (esquema na versão %2).")
                      .arg(file)
                      .arg(version);
        // The hint continues the same output line, which is why the line end is written separately
        // below.
        if (version < serverdb::latestSchemaVersion())
            io.out << QStringLiteral(" Execute csa-server migrate para levá-lo à versão %1.")
                          .arg(serverdb::latestSchemaVersion());
        io.out << Qt::endl;
        return kDone;
    });
}

} // namespace

// Each entry joins a command's name, its summary and the function that runs it.
QList<ServerCommand> backupCommands() {
    return {{QStringLiteral("backup"), QStringLiteral("Grava uma cópia de segurança do banco de dados."),
             &backup},
            {QStringLiteral("restore"),
             QStringLiteral("Restaura o banco de dados de uma cópia de segurança."), &restore}};
}

} // namespace csa::serverapp

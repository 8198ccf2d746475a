/*
 * Turns the shared options of the database commands into settings. databaseCommandLine declares
 * --config and --sqlite, settingsFile opens the INI file, and databaseSettingsFor reads it and
 * lets --sqlite override the result. The password list's default place follows from the settings
 * so obtained.
 */
#include "command_settings.h"

#include "csa/data/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace csa::serverapp {

QString defaultConfigFile() {
    return QStringLiteral("/etc/csa/csa-server.ini");
}

cli::CommandLine databaseCommandLine(const QString& name, const QStringList& synopsis,
                                     const QString& description) {
    cli::CommandLine line(QStringLiteral("csa-server ") + name, synopsis, description);
    line.addOptions({{{QStringLiteral("config"), QStringLiteral("Arquivo de configuração (INI)."),
                       QStringLiteral("arquivo")},
                      {},
                      defaultConfigFile()},
                     {{QStringLiteral("sqlite"),
                       QStringLiteral("Usa este arquivo SQLite em vez do banco de dados configurado."),
                       QStringLiteral("arquivo")},
                      QStringLiteral("[database] backend = sqlite e sqlite_path, CSA_DB_SQLITE_PATH"),
                      QStringLiteral("o banco da configuração; sem ela, SQLite em %1")
                          .arg(serverdb::defaultSqlitePath())}});
    return line;
}

// A file named with --config must exist, whereas a missing default file is accepted and yields
// settings without entries. A path that exists but is a folder or unreadable is refused in both
// cases.
std::unique_ptr<QSettings> settingsFile(const QCommandLineParser& parser) {
    const bool given = parser.isSet(QStringLiteral("config"));
    const QString path = given ? parser.value(QStringLiteral("config")) : defaultConfigFile();
    const QFileInfo file(path);
    if (given && !file.exists())
        throw Error(QStringLiteral("Arquivo de configuração não encontrado: %1.").arg(path));
    if (file.exists() && (!file.isFile() || !file.isReadable()))
        throw Error(QStringLiteral("Não foi possível ler o arquivo de configuração %1.").arg(path));
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // QSettings reports a malformed file through its status and does not throw, so it has to be
    // asked.
    if (settings->status() != QSettings::NoError)
        throw Error(QStringLiteral("O arquivo de configuração %1 não está no formato INI.").arg(path));
    return settings;
}

serverdb::DatabaseSettings databaseSettingsFor(const QCommandLineParser& parser) {
    // The QSettings object is a temporary that is gone after this statement; only the values read
    // from it remain.
    serverdb::DatabaseSettings settings = serverdb::readDatabaseSettings(*settingsFile(parser));
    // The option replaces the backend as well as the path, so it wins even when the file
    // configures PostgreSQL.
    if (parser.isSet(QStringLiteral("sqlite"))) {
        settings.backend = serverdb::Backend::Sqlite;
        settings.sqlitePath = parser.value(QStringLiteral("sqlite"));
    }
    return settings;
}

// With SQLite the list lies beside the database: /data/csa.db gives /data/csa-operadores.txt.
// Otherwise it goes to a csa folder in the user's generic data location. The folder is created
// here, but the file itself is not.
QString defaultPasswordListPath(const serverdb::DatabaseSettings& settings) {
    const QString folder = settings.backend == serverdb::Backend::Sqlite
                               ? QFileInfo(settings.sqlitePath).absolutePath()
                               : QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                     .filePath(QStringLiteral("csa"));
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("csa-operadores.txt"));
}

} // namespace csa::serverapp

#include "command_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace csa::serverapp {

void addDatabaseOptions(QCommandLineParser& parser) {
    parser.addOption({QStringLiteral("config"), QStringLiteral("Arquivo de configuração (INI)."),
                      QStringLiteral("arquivo")});
    parser.addOption(
        {QStringLiteral("sqlite"), QStringLiteral("Usar este arquivo SQLite."), QStringLiteral("arquivo")});
}

serverdb::DatabaseSettings databaseSettingsFor(const QCommandLineParser& parser) {
    const std::unique_ptr<QSettings> ini =
        parser.isSet(QStringLiteral("config"))
            ? std::make_unique<QSettings>(parser.value(QStringLiteral("config")), QSettings::IniFormat)
            : std::make_unique<QSettings>(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("csa"),
                                          QStringLiteral("csa-server"));
    serverdb::DatabaseSettings settings = serverdb::readDatabaseSettings(*ini);
    if (parser.isSet(QStringLiteral("sqlite"))) {
        settings.backend = serverdb::Backend::Sqlite;
        settings.sqlitePath = parser.value(QStringLiteral("sqlite"));
    }
    return settings;
}

QString defaultPasswordListPath(const serverdb::DatabaseSettings& settings) {
    const QString folder = settings.backend == serverdb::Backend::Sqlite
                               ? QFileInfo(settings.sqlitePath).absolutePath()
                               : QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
                                     .filePath(QStringLiteral("csa"));
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("csa-operadores.txt"));
}

} // namespace csa::serverapp

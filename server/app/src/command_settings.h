#pragma once

#include "csa/cli/command_line.h"
#include "csa/serverdb/database_settings.h"

#include <QCommandLineParser>
#include <QSettings>
#include <memory>

namespace csa::serverapp {

// The settings file when --config is not given.
QString defaultConfigFile();

// The command line of "csa-server <name>" with --config and --sqlite.
cli::CommandLine databaseCommandLine(const QString& name, const QStringList& synopsis,
                                     const QString& description);

// The INI file of a parsed command line: --config, which must exist and be readable, else the default
// file when there is one. Throws csa::Error.
std::unique_ptr<QSettings> settingsFile(const QCommandLineParser& parser);

// The database settings for a parsed command line: the INI file, the environment, then --sqlite.
serverdb::DatabaseSettings databaseSettingsFor(const QCommandLineParser& parser);

// Where seeded operator passwords go by default: beside the SQLite file, else in the user's data folder.
QString defaultPasswordListPath(const serverdb::DatabaseSettings& settings);

} // namespace csa::serverapp

#pragma once

#include "csa/serverdb/database_settings.h"

#include <QCommandLineParser>

namespace csa::serverapp {

// Adds --config and --sqlite to a parser.
void addDatabaseOptions(QCommandLineParser& parser);

// The database settings for a parsed command line: the INI file, the environment, then --sqlite.
serverdb::DatabaseSettings databaseSettingsFor(const QCommandLineParser& parser);

// Where seeded operator passwords go by default: beside the SQLite file, else in the user's data folder.
QString defaultPasswordListPath(const serverdb::DatabaseSettings& settings);

} // namespace csa::serverapp

#pragma once

#include "csa/serverdb/backend.h"

#include <QProcessEnvironment>
#include <QString>

class QSettings;

namespace csa::serverdb {

// Where the server's database lives. The password is never part of the settings: it comes from the
// environment (CSA_DB_PASSWORD) or from a file readable only by its owner (passwordFile).
struct DatabaseSettings {
    Backend backend = Backend::Sqlite;
    QString sqlitePath; // SQLite file
    QString host = QStringLiteral("localhost");
    int port = 5432;
    QString databaseName = QStringLiteral("csa");
    QString user = QStringLiteral("csa");
    QString passwordFile;
    int busyTimeoutMs = 5000; // SQLite: how long a writer waits for another
};

// The default SQLite file: csa/csa.sqlite under the user's (or service account's) data location.
QString defaultSqlitePath();

// Reads the [database] group (backend, sqlite_path, host, port, name, user, password_file), then lets the
// environment override each key (CSA_DB_BACKEND, CSA_DB_SQLITE_PATH, CSA_DB_HOST, CSA_DB_PORT, CSA_DB_NAME,
// CSA_DB_USER, CSA_DB_PASSWORD_FILE). Throws DatabaseError for an unknown backend or a bad port.
DatabaseSettings
readDatabaseSettings(const QSettings& settings,
                     const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// The PostgreSQL password: CSA_DB_PASSWORD when set, else the first line of the password file, else empty
// (trust or peer authentication). Throws DatabaseError for a password file that others may read.
QString databasePassword(const DatabaseSettings& settings,
                         const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

} // namespace csa::serverdb

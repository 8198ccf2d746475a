#pragma once

#include <QSqlDatabase>
#include <QString>

class QSettings;

// The general database connection "dtmDBGeral": read-only SQL of the screen (permissions and lookups).
namespace csa::dbgeral {

inline constexpr const char* connectionName = "dtmDBGeral";
inline constexpr const char* passwordVariable = "CSA_DB_PASSWORD";

struct Settings {
    enum class Driver { SQLite, PostgreSQL };
    Driver driver = Driver::SQLite;
    QString path; // SQLite database file
    QString host; // PostgreSQL
    quint16 port = 5432;
    QString database;
    QString user;
    QString passwordFile; // file holding the password; must be readable by its owner only

    // Reads the group "GeneralDatabase": driver ("sqlite" or "postgresql"), path, host, port, database,
    // user, passwordFile. Unknown driver names throw csa::Error.
    static Settings fromSettings(QSettings& settings);
};

// Opens dtmDBGeral read-only: SQLite with QSQLITE_OPEN_READONLY on an existing file; PostgreSQL in a
// read-only session, the password taken from CSA_DB_PASSWORD or else from the password file (refused when
// group or others may read it). Replaces an earlier connection. Throws csa::Error with a clear text.
void open(const Settings& settings);

// Points dtmDBGeral at an open connection made elsewhere (tests, tools); an empty name restores the
// connection that open() makes.
void useConnection(const QString& connectionName);
void useConnection(const QSqlDatabase& db);

// The connection queries run on; throws csa::Error when it is not open.
QSqlDatabase database();
bool isOpen();

void close();

} // namespace csa::dbgeral

#pragma once

#include "csa/serverdb/database_settings.h"

#include <QSqlDatabase>

namespace csa::serverdb {

// Opens a named connection for one server worker. SQLite connections run in WAL mode with foreign keys
// enforced and a busy time-out; a missing SQLite file and its folder are created for their owner alone
// (prepareSqliteFile). Throws DatabaseError.
QSqlDatabase openDatabase(const DatabaseSettings& settings, const QString& connectionName);

// Closes and forgets a connection opened by openDatabase (no QSqlDatabase copy may outlive this call).
void closeDatabase(const QString& connectionName);

} // namespace csa::serverdb

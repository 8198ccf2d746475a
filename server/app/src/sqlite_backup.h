#pragma once

#include <QSqlDatabase>

namespace csa::serverapp {

// A consistent copy of an open SQLite database in `emptyFile` (VACUUM INTO, while others go on reading
// and writing), left in rollback-journal mode so that it is one self-contained file. Throws csa::Error.
void backupSqlite(const QSqlDatabase& db, const QString& emptyFile);

// The schema version of a backup file (0 when it holds no schema), after SQLite's own check of the file;
// throws csa::Error for a file that is not a sound SQLite database.
int sqliteBackupVersion(const QString& file);

// Replaces the whole content of the open database `target` with the backup in `file` (SQLite's online
// backup, in one step: other connections see the old content or the new). Throws csa::Error; the target
// is unchanged then.
void restoreSqlite(const QSqlDatabase& target, const QString& file);

} // namespace csa::serverapp

#pragma once

#include <QString>
#include <QStringList>

namespace csa::serverdb {

// Makes the folder of a SQLite database, and each missing folder above it, for its owner alone (0700),
// and the database file itself when it is missing (0600). SQLite gives its -wal, -shm and journal files
// the database file's mode, so they are the owner's alone too. Throws DatabaseError when it cannot.
void prepareSqliteFile(const QString& path);

// What of an existing SQLite database others may reach: one warning per file (the database, its -wal,
// -shm and -journal files) that the group or others may read or write, and for its folder when they may
// enter it. Empty when all is the owner's alone.
QStringList sqliteFilesOpenToOthers(const QString& path);

} // namespace csa::serverdb

#pragma once

#include "csa/serverdb/database_settings.h"

namespace csa::serverapp {

// Backups of a PostgreSQL database through PostgreSQL's own programs (pg_dump and pg_restore of the
// installed client, postgresql-client-15), given the connection in their environment (PGHOST, PGPORT,
// PGUSER, PGPASSWORD) and the database by name, never on a shell. Each throws csa::Error with what the
// program said.

// A consistent copy of the database in `emptyFile` (pg_dump, custom format), while servers go on using it.
void backupPostgres(const serverdb::DatabaseSettings& settings, const QString& emptyFile);

// The schema version that a backup file holds (0 when none); throws for a file pg_restore cannot read.
int postgresBackupVersion(const serverdb::DatabaseSettings& settings, const QString& file);

// Drops every table, function and sequence of the backup from the database and makes them again from it,
// in one transaction (pg_restore --clean --single-transaction): on failure the database is unchanged.
void restorePostgres(const serverdb::DatabaseSettings& settings, const QString& file);

} // namespace csa::serverapp

/*
 * Brings a database schema up to a wanted version by running numbered scripts in order. The
 * schema_version table holds one row per applied step, and its highest number is the current
 * version. migrate checks the step list, creates that table if needed, then gives each outstanding
 * step to applyStep, which runs it in a transaction of its own. If a step fails, the earlier ones
 * stay committed and a later call continues from there.
 */
#include "csa/serverdb/migrations.h"

#include "csa/serverdb/database_error.h"
#include "csa/serverdb/sql_query.h"
#include "csa/serverdb/sql_values.h"
#include "csa/serverdb/transaction.h"

#include <QFile>

namespace csa::serverdb {

namespace {

const QString kVersionTable = QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (\n"
                                             "    version INTEGER NOT NULL,\n"
                                             "    description VARCHAR(200) NOT NULL,\n"
                                             "    applied_at TIMESTAMP(3) NOT NULL,\n"
                                             "    CONSTRAINT pk_schema_version PRIMARY KEY (version)\n"
                                             ")");

// Any fixed number: the key of the advisory lock that serialises migrations on PostgreSQL.
constexpr qint64 kMigrationLockKey = 7450001;

// The scripts are read from Qt resources inside the program, so a missing one means a name that
// differs from the resource list, not a missing file on disk.
QString schemaScript(const QString& fileName) {
    QFile file(QStringLiteral(":/csa/schema/") + fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw DatabaseError(QStringLiteral("Roteiro de esquema ausente: %1").arg(fileName));
    return QString::fromUtf8(file.readAll());
}

bool hasVersionTable(const QSqlDatabase& db) {
    return db.tables().contains(QStringLiteral("schema_version"), Qt::CaseInsensitive);
}

// Inside a transaction: waits for any other migrating process.
void lockMigrations(const QSqlDatabase& db) {
    if (backendOf(db) == Backend::Postgresql)
        runQuery(db, QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {kMigrationLockKey});
}

// Two processes may both find the table missing. On PostgreSQL the lock makes one wait, and IF NOT
// EXISTS then turns the second creation into nothing.
void createVersionTable(const QSqlDatabase& db) {
    Transaction transaction(db);
    lockMigrations(db);
    for (const QString& statement : scriptStatements(kVersionTable, backendOf(db)))
        runStatement(db, statement);
    transaction.commit();
}

// Requires numbers 1 to n without gaps, which lets the list size stand for the latest version.
// Steps 1, 2, 4 fail at i = 2, where 3 is expected. Target 0 is accepted: migrate then creates the
// version table and applies no step.
void checkSteps(const QList<MigrationStep>& steps, int targetVersion) {
    for (int i = 0; i < steps.size(); ++i) {
        if (steps.at(i).version != i + 1)
            throw DatabaseError(QStringLiteral("Os passos de migração devem ser numerados 1, 2, 3..."));
    }
    if (targetVersion < 0 || targetVersion > steps.size())
        throw DatabaseError(QStringLiteral("Versão de esquema desconhecida: %1.").arg(targetVersion));
}

void applyStep(const QSqlDatabase& db, const MigrationStep& step) {
    try {
        Transaction transaction(db);
        lockMigrations(db);
        // migrate read the version before this lock was held, so it must be read again here;
        // otherwise a process that had waited would run the same script twice.
        if (schemaVersion(db) >= step.version)
            return; // another process applied it meanwhile
        for (const QString& statement : scriptStatements(step.script, backendOf(db)))
            runStatement(db, statement);
        // Written in the same transaction as the step's statements, so the schema change and its
        // version number are committed together.
        runQuery(
            db,
            QStringLiteral("INSERT INTO schema_version (version, description, applied_at) VALUES (?, ?, ?)"),
            {step.version, step.description, timestampValue(QDateTime::currentDateTimeUtc())});
        transaction.commit();
    } catch (const DatabaseError& error) {
        // Adds the step's number and description to the message, since the database's own error
        // does not tell which script was running.
        throw DatabaseError(QStringLiteral("Falha ao migrar o esquema para a versão %1 (%2): %3")
                                .arg(step.version)
                                .arg(step.description, error.message()));
    }
}

} // namespace

const QList<MigrationStep>& schemaMigrations() {
    // Built on the first call and then kept. If a script cannot be opened, the exception leaves
    // the list unbuilt and the next call tries again.
    static const QList<MigrationStep> steps = {
        {1, QStringLiteral("general tables"), schemaScript(QStringLiteral("001_general_tables.sql"))},
        {2, QStringLiteral("operators and sessions"), schemaScript(QStringLiteral("002_operators.sql"))},
        {3, QStringLiteral("proposals, agenda and projects"),
         schemaScript(QStringLiteral("003_proposals_and_projects.sql"))},
        {4, QStringLiteral("service records"), schemaScript(QStringLiteral("004_service_records.sql"))},
        {5, QStringLiteral("print log"), schemaScript(QStringLiteral("005_print_log.sql"))},
        {6, QStringLiteral("history of the CSAs"), schemaScript(QStringLiteral("006_csa_history.sql"))},
        {7, QStringLiteral("list exports in the print log"),
         schemaScript(QStringLiteral("007_export_log.sql"))},
    };
    return steps;
}

int latestSchemaVersion() {
    return static_cast<int>(schemaMigrations().size());
}

// A database without the version table counts as version 0. So does an empty table: MAX then
// returns one row holding NULL, which toInt turns into 0.
int schemaVersion(const QSqlDatabase& db) {
    if (!hasVersionTable(db))
        return 0;
    QSqlQuery query = runQuery(db, QStringLiteral("SELECT MAX(version) FROM schema_version"));
    return query.next() ? query.value(0).toInt() : 0;
}

void migrate(const QSqlDatabase& db) {
    migrate(db, schemaMigrations(), latestSchemaVersion());
}

void migrate(const QSqlDatabase& db, const QList<MigrationStep>& steps, int targetVersion) {
    checkSteps(steps, targetVersion);
    if (!hasVersionTable(db))
        createVersionTable(db);
    const int current = schemaVersion(db);
    // The limit is the number of known steps, not the target. A database above the target but
    // within the known steps is left as it is, because no step is ever undone.
    if (current > steps.size())
        throw DatabaseError(QStringLiteral("O banco de dados está na versão %1 do esquema, mais nova que a "
                                           "versão %2 deste servidor.")
                                .arg(current)
                                .arg(steps.size()));
    // With current 3 and target 5, steps 4 and 5 run; the others are skipped.
    for (const MigrationStep& step : steps) {
        if (step.version > current && step.version <= targetVersion)
            applyStep(db, step);
    }
}

} // namespace csa::serverdb

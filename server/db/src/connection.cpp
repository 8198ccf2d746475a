#include "csa/serverdb/connection.h"

#include "csa/serverdb/database_error.h"
#include "csa/serverdb/sql_query.h"
#include "csa/serverdb/sqlite_files.h"

#include <QSqlError>

namespace csa::serverdb {

namespace {

QString pragmaValue(const QSqlDatabase& db, const QString& pragma) {
    QSqlQuery query = runQuery(db, pragma);
    return query.next() ? query.value(0).toString() : QString();
}

void configureSqlite(const QSqlDatabase& db, const DatabaseSettings& settings) {
    runStatement(db, QStringLiteral("PRAGMA foreign_keys = ON"));
    if (pragmaValue(db, QStringLiteral("PRAGMA foreign_keys")) != QLatin1String("1"))
        throw DatabaseError(QStringLiteral("O SQLite não aceitou ativar as chaves estrangeiras."));
    runStatement(db, QStringLiteral("PRAGMA busy_timeout = %1").arg(settings.busyTimeoutMs));
    const QString mode = pragmaValue(db, QStringLiteral("PRAGMA journal_mode = WAL"));
    if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0)
        throw DatabaseError(QStringLiteral("O SQLite não aceitou o modo WAL para %1 (modo %2).")
                                .arg(settings.sqlitePath, mode));
    // Under WAL, NORMAL syncs at checkpoints instead of at each commit: a power cut may lose the
    // latest commits but does not corrupt the file.
    runStatement(db, QStringLiteral("PRAGMA synchronous = NORMAL"));
}

QSqlDatabase addSqlite(const DatabaseSettings& settings, const QString& connectionName) {
    if (settings.sqlitePath.isEmpty())
        throw DatabaseError(QStringLiteral("O caminho do arquivo SQLite não foi informado."));
    prepareSqliteFile(settings.sqlitePath);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    db.setDatabaseName(settings.sqlitePath);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(settings.busyTimeoutMs));
    return db;
}

QSqlDatabase addPostgresql(const DatabaseSettings& settings, const QString& connectionName) {
    const QString password = databasePassword(settings); // may refuse, before anything is registered
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.databaseName);
    db.setUserName(settings.user);
    db.setPassword(password);
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=csa-server"));
    return db;
}

} // namespace

QSqlDatabase openDatabase(const DatabaseSettings& settings, const QString& connectionName) {
    // addDatabase would replace a connection of the same name under the code still using it, so a
    // duplicate name is refused first.
    if (QSqlDatabase::contains(connectionName))
        throw DatabaseError(QStringLiteral("A conexão %1 já está aberta.").arg(connectionName));
    QSqlDatabase db = settings.backend == Backend::Postgresql ? addPostgresql(settings, connectionName)
                                                              : addSqlite(settings, connectionName);
    try {
        if (!db.open())
            throwDatabaseError(QStringLiteral("Não foi possível conectar ao banco de dados"), db.lastError());
        if (settings.backend == Backend::Sqlite)
            configureSqlite(db, settings);
    } catch (...) {
        // removeDatabase needs every QSqlDatabase copy gone, so the local one is emptied before
        // the name is removed.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
    return db;
}

void closeDatabase(const QString& connectionName) {
    {
        // The false keeps Qt from opening a closed connection just to close it. The inner block
        // destroys this copy before removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::database(connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
}

} // namespace csa::serverdb

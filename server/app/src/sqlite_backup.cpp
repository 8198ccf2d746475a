/*
 * Copies, checks and restores SQLite databases through Qt connections and, for the restore,
 * SQLite's C backup interface. backupSqlite writes a new file and then reopens it to set its
 * journal mode. sqliteBackupVersion and restoreSqlite both reach a backup through BackupSource;
 * the restore does not run the integrity check itself, so a caller that wants it must call
 * sqliteBackupVersion first.
 */
#include "sqlite_backup.h"

#include "csa/data/errors.h"
#include "csa/serverdb/migrations.h"
#include "csa/serverdb/sql_query.h"

#include <QFileInfo>
#include <QSqlDriver>
#include <sqlite3.h>

namespace csa::serverapp {

namespace {

// Qt's QVariant holds the sqlite3 pointer itself, so constData points to that pointer and needs
// one more dereference. The driver keeps ownership: the result must not be closed here and is
// valid only while the connection stays open.
sqlite3* handleOf(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    sqlite3* connection = handle.isValid() ? *static_cast<sqlite3* const*>(handle.constData()) : nullptr;
    if (!connection)
        throw Error(QStringLiteral("A conexão SQLite não está aberta."));
    return connection;
}

// A read-only connection of its own to a backup file, closed on every path.
class BackupSource {
public:
    // The connection name is fixed, so only one BackupSource may live at a time; adding a second
    // would replace the first one's connection.
    explicit BackupSource(const QString& file)
        : m_name(QStringLiteral("csa-server-backup-source")) {
        if (!QFileInfo(file).isFile())
            throw Error(QStringLiteral("A cópia de segurança %1 não existe.").arg(file));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        // Connection options apply only when set before open. Read-only mode keeps a check or
        // restore from altering the backup.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open())
            throw Error(QStringLiteral("Não foi possível abrir a cópia de segurança %1.").arg(file));
    }
    ~BackupSource() { QSqlDatabase::removeDatabase(m_name); }
    BackupSource(const BackupSource&) = delete;
    BackupSource& operator=(const BackupSource&) = delete;

    // Passing false returns the registered connection without trying to open it again.
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    // SQLite's own check of the file, then the schema it holds.
    int checkedVersion(const QString& file) const {
        try {
            // A sound database yields the single row "ok"; otherwise the first row describes a
            // problem and becomes the reason in the message. SQLite may open a file of another
            // format without complaint and fail only here, so the catch below wraps both cases
            // alike.
            QSqlQuery check = serverdb::runQuery(db(), QStringLiteral("PRAGMA quick_check"));
            if (!check.next() || check.value(0).toString() != QLatin1String("ok"))
                throw Error(check.value(0).toString());
            return serverdb::schemaVersion(db());
        } catch (const Error& error) {
            throw Error(QStringLiteral("%1 não é uma cópia de segurança SQLite íntegra: %2")
                            .arg(file, error.message()));
        }
    }

private:
    QString m_name;
};

} // namespace

void backupSqlite(const QSqlDatabase& db, const QString& emptyFile) {
    // SQLite refuses VACUUM INTO when the target already has content or when the connection is
    // inside a transaction.
    serverdb::runQuery(db, QStringLiteral("VACUUM INTO ?"), {emptyFile});
    const QString name = QStringLiteral("csa-server-backup-copy");
    {
        // The inner block destroys `copy` before removeDatabase, which requires that no
        // QSqlDatabase object still uses the connection.
        QSqlDatabase copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        copy.setDatabaseName(emptyFile);
        const bool opened = copy.open();
        if (opened)
            serverdb::runQuery(copy, QStringLiteral("PRAGMA journal_mode = DELETE"));
        copy.close();
        if (!opened)
            throw Error(QStringLiteral("Não foi possível abrir a cópia %1.").arg(emptyFile));
    }
    QSqlDatabase::removeDatabase(name);
}

int sqliteBackupVersion(const QString& file) {
    // The temporary lives until the whole expression is evaluated, so the connection stays open
    // during the check.
    return BackupSource(file).checkedVersion(file);
}

void restoreSqlite(const QSqlDatabase& target, const QString& file) {
    const BackupSource source(file);
    // Declared after `source`, so this handle is destroyed first and the connection can then be
    // removed cleanly.
    const QSqlDatabase from = source.db();
    sqlite3* destination = handleOf(target);
    // The destination comes first, and SQLite records a failure to start on the destination
    // connection, which is why the message is read from there.
    sqlite3_backup* backup = sqlite3_backup_init(destination, "main", handleOf(from), "main");
    if (!backup)
        throw Error(QStringLiteral("Não foi possível restaurar o banco: %1")
                        .arg(QString::fromUtf8(sqlite3_errmsg(destination))));
    // A page count of -1 copies all pages in one call.
    const int stepped = sqlite3_backup_step(backup, -1);
    // Must run whatever the step returned, because it releases the backup object and rolls back an
    // unfinished copy. A busy database shows only in the step's code: SQLITE_BUSY there can go
    // with SQLITE_OK here, so both are tested and the step's code is reported first.
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK)
        throw Error(QStringLiteral("Não foi possível restaurar o banco (%1); ele está como estava. Pare os "
                                   "servidores que o usam e tente de novo.")
                        .arg(QString::fromUtf8(sqlite3_errstr(stepped != SQLITE_DONE ? stepped : finished))));
}

} // namespace csa::serverapp

/*
 * Manages the connection to the general database. Settings come from a QSettings group; open()
 * registers a read-only SQLite or PostgreSQL connection under the fixed connectionName, and
 * database() hands out the active one. The active name is separate process-wide state that
 * useConnection can point elsewhere, while open() and close() work on the fixed name only.
 * Failures are thrown as Error with code "database".
 */
#include "csa/lib/dbgeral.h"

#include "csa/data/errors.h"
#include "password_file.h"

#include <QFileInfo>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>

namespace csa::dbgeral {
namespace {

QString& activeConnection() {
    static QString name = QString::fromLatin1(connectionName);
    return name;
}

Error failure(const QString& text) {
    return Error(text, QStringLiteral("database"));
}

// A non-empty environment variable wins over the password file; with neither, the password is
// empty.
QString passwordFor(const Settings& settings) {
    const QByteArray fromEnvironment = qgetenv(passwordVariable);
    if (!fromEnvironment.isEmpty())
        return QString::fromUtf8(fromEnvironment);
    if (settings.passwordFile.isEmpty())
        return {};
    return readOwnerOnlyPassword(settings.passwordFile);
}

QSqlDatabase addConnection(const QString& driver) {
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, QString::fromLatin1(connectionName));
    if (!db.isValid()) {
        // The handle has to let go of the connection first, because removeDatabase expects that no
        // QSqlDatabase still refers to it.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QString::fromLatin1(connectionName));
        throw failure(QStringLiteral("O driver %1 do banco de dados não está disponível.").arg(driver));
    }
    return db;
}

void configureSqlite(QSqlDatabase& db, const Settings& settings) {
    if (settings.path.isEmpty())
        throw failure(QStringLiteral("O arquivo do banco de dados geral não foi informado."));
    if (!QFileInfo(settings.path).isFile())
        throw failure(QStringLiteral("O banco de dados geral %1 não foi encontrado.").arg(settings.path));
    db.setDatabaseName(settings.path);
    // Connect options are read when the connection opens, so they must be set before db.open().
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
}

void configurePostgres(QSqlDatabase& db, const Settings& settings) {
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setDatabaseName(settings.database);
    db.setUserName(settings.user);
    db.setPassword(passwordFor(settings));
}

// Every transaction of the session is read-only: the module never writes the general database.
void makeSessionReadOnly(const QSqlDatabase& db) {
    // The statement affects transactions that start after it, so it has to run before the
    // connection is used for queries.
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")))
        throw failure(QStringLiteral("Não foi possível abrir o banco de dados geral somente para leitura: %1")
                          .arg(query.lastError().text()));
}

} // namespace

// Absent keys fall back to the sqlite driver and port 5432. The driver name is compared in lower
// case, so "SQLite" is accepted too.
Settings Settings::fromSettings(QSettings& settings) {
    settings.beginGroup(QStringLiteral("GeneralDatabase"));
    Settings result;
    const QString driver =
        settings.value(QStringLiteral("driver"), QStringLiteral("sqlite")).toString().toLower();
    result.path = settings.value(QStringLiteral("path")).toString();
    result.host = settings.value(QStringLiteral("host")).toString();
    result.database = settings.value(QStringLiteral("database")).toString();
    result.user = settings.value(QStringLiteral("user")).toString();
    result.passwordFile = settings.value(QStringLiteral("passwordFile")).toString();
    bool portOk = true;
    const uint port = settings.value(QStringLiteral("port"), 5432).toUInt(&portOk);
    // Closed before the checks below can throw, so the caller's QSettings is not left inside the
    // group.
    settings.endGroup();
    if (driver == QLatin1String("sqlite"))
        result.driver = Driver::SQLite;
    else if (driver == QLatin1String("postgresql"))
        result.driver = Driver::PostgreSQL;
    else
        throw failure(QStringLiteral("Driver do banco de dados geral desconhecido: \"%1\".").arg(driver));
    // The port is checked for SQLite as well, so a bad value fails there too. The range 1 to 65535
    // makes the cast to quint16 lossless.
    if (!portOk || port == 0 || port > 65535)
        throw failure(QStringLiteral("Porta do banco de dados geral inválida."));
    result.port = quint16(port);
    return result;
}

void open(const Settings& settings) {
    // Removes an earlier connection of the same name before the new one is registered.
    close();
    const bool sqlite = settings.driver == Settings::Driver::SQLite;
    try {
        // The handle is local to the try block, so it is gone by the time the catch block calls
        // close() and removes the connection.
        QSqlDatabase db = addConnection(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"));
        if (sqlite)
            configureSqlite(db, settings);
        else
            configurePostgres(db, settings);
        if (!db.open())
            throw failure(QStringLiteral("Não foi possível abrir o banco de dados geral: %1")
                              .arg(db.lastError().text()));
        // The password is needed only for connecting; once cleared, later holders of the handle
        // cannot read it through password().
        db.setPassword(QString());
        if (!sqlite)
            makeSessionReadOnly(db);
    } catch (...) {
        // A failure at any step, the read-only statement included, leaves no half-configured
        // connection registered.
        close();
        throw;
    }
}

void useConnection(const QString& name) {
    // An empty name goes back to the fixed connection. The name is only stored here; whether that
    // connection is open is checked when database() is called.
    activeConnection() = name.isEmpty() ? QString::fromLatin1(connectionName) : name;
}

void useConnection(const QSqlDatabase& db) {
    useConnection(db.connectionName());
}

QSqlDatabase database() {
    // Passing false keeps Qt from opening a closed connection on its own, so a closed or unknown
    // one ends in the error below.
    QSqlDatabase db = QSqlDatabase::database(activeConnection(), false);
    if (!db.isOpen())
        throw failure(QStringLiteral("O banco de dados geral não está aberto."));
    return db;
}

bool isOpen() {
    return QSqlDatabase::database(activeConnection(), false).isOpen();
}

void close() {
    const QString name = QString::fromLatin1(connectionName);
    if (QSqlDatabase::contains(name)) {
        // The temporary handle dies at the end of this statement, before removeDatabase runs.
        QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

} // namespace csa::dbgeral

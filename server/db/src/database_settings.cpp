/*
 * Gathers the database settings from environment variables and QSettings, and fetches the
 * PostgreSQL password separately. For each setting the environment wins over the "database/" key,
 * which wins over a built-in default. The password is not kept in the settings: only the path of
 * its file is, and databasePassword reads the secret when it is called.
 */
#include "csa/serverdb/database_settings.h"

#include "csa/serverdb/database_error.h"
#include "csa/serverdb/secret_file.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace csa::serverdb {

namespace {

// Setting key, environment variable.
struct Source {
    const char* key;
    const char* variable;
};

QString valueOf(const QSettings& settings, const QProcessEnvironment& env, Source source,
                const QString& fallback) {
    const QString variable = QString::fromLatin1(source.variable);
    // Presence decides, not content: a variable that is set but empty still overrides the stored
    // setting and the default.
    if (env.contains(variable))
        return env.value(variable);
    return settings.value(QStringLiteral("database/") + QLatin1String(source.key), fallback).toString();
}

} // namespace

QString defaultSqlitePath() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("csa/csa.sqlite"));
}

DatabaseSettings readDatabaseSettings(const QSettings& settings, const QProcessEnvironment& env) {
    DatabaseSettings result;
    result.backend =
        backendFromName(valueOf(settings, env, {"backend", "CSA_DB_BACKEND"}, QStringLiteral("sqlite")));
    result.sqlitePath = valueOf(settings, env, {"sqlite_path", "CSA_DB_SQLITE_PATH"}, defaultSqlitePath());
    // The initial values of the result serve as the fallbacks, so defaults for host, name, user
    // and port are changed in DatabaseSettings.
    result.host = valueOf(settings, env, {"host", "CSA_DB_HOST"}, result.host);
    result.databaseName = valueOf(settings, env, {"name", "CSA_DB_NAME"}, result.databaseName);
    result.user = valueOf(settings, env, {"user", "CSA_DB_USER"}, result.user);
    result.passwordFile = valueOf(settings, env, {"password_file", "CSA_DB_PASSWORD_FILE"}, {});

    // The port is read as text so that a bad value can be quoted in the error: "abc" fails the
    // conversion and "70000" fails the range check.
    const QString portText = valueOf(settings, env, {"port", "CSA_DB_PORT"}, QString::number(result.port));
    bool ok = false;
    const int port = portText.toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        throw DatabaseError(QStringLiteral("Porta do banco de dados inválida: \"%1\".").arg(portText));
    result.port = port;
    return result;
}

QString databasePassword(const DatabaseSettings& settings, const QProcessEnvironment& env) {
    const QString variable = QStringLiteral("CSA_DB_PASSWORD");
    if (env.contains(variable))
        return env.value(variable);
    if (settings.passwordFile.isEmpty())
        return {};
    const QByteArray content = readOwnerOnlyFile(settings.passwordFile);
    // Only the first line is the password, without its line ending: "abc\r\nnote" gives "abc".
    // Other spaces are kept as part of it.
    const qsizetype end = content.indexOf('\n');
    QByteArray line = end < 0 ? content : content.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace csa::serverdb

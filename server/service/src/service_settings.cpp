#include "csa/service/service_settings.h"

#include "csa/data/errors.h"

#include <QSettings>

namespace csa::service {

namespace {

constexpr int kLargestFrameMb = int(kLargestFrameBytes / (1024 * 1024));

QString setting(const QSettings& settings, const QProcessEnvironment& env, const QString& key,
                const QString& variable) {
    if (!variable.isEmpty() && env.contains(variable))
        return env.value(variable);
    return settings.value(QStringLiteral("server/") + key).toString();
}

int numberIn(const QString& text, const QString& what, int minimum, int maximum) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < minimum || value > maximum)
        throw Error(QStringLiteral("Configuração inválida do servidor: %1 = \"%2\".").arg(what, text));
    return value;
}

int positiveNumber(const QString& text, const QString& what, int maximum) {
    return numberIn(text, what, 1, maximum);
}

} // namespace

ServiceSettings readServiceSettings(const QSettings& settings, const QProcessEnvironment& env) {
    ServiceSettings result;
    result.database = serverdb::readDatabaseSettings(settings, env);
    if (const QString address =
            setting(settings, env, QStringLiteral("address"), QStringLiteral("CSA_SERVER_ADDRESS"));
        !address.isEmpty() && !result.address.setAddress(address.trimmed()))
        throw Error(QStringLiteral("Configuração inválida do servidor: address = \"%1\".").arg(address));
    if (const QString port =
            setting(settings, env, QStringLiteral("port"), QStringLiteral("CSA_SERVER_PORT"));
        !port.isEmpty())
        result.port = quint16(positiveNumber(port, QStringLiteral("port"), 65535));
    if (const QString hours = setting(settings, env, QStringLiteral("session_hours"), {}); !hours.isEmpty())
        result.sessionLifetimeSeconds =
            qint64(positiveNumber(hours, QStringLiteral("session_hours"), 24 * 366)) * 3600;
    if (const QString check = setting(settings, env, QStringLiteral("session_check_seconds"), {});
        !check.isEmpty())
        result.sessionCheckSeconds = numberIn(check, QStringLiteral("session_check_seconds"), 0, 3600);
    if (const QString connections = setting(settings, env, QStringLiteral("max_connections"), {});
        !connections.isEmpty())
        result.maxConnections = positiveNumber(connections, QStringLiteral("max_connections"), 100000);
    if (const QString frame =
            setting(settings, env, QStringLiteral("max_frame_mb"), QStringLiteral("CSA_SERVER_MAX_FRAME_MB"));
        !frame.isEmpty())
        result.maxFrameBytes =
            qsizetype(positiveNumber(frame, QStringLiteral("max_frame_mb"), kLargestFrameMb)) * 1024 * 1024;
    result.tlsCertificateFile = setting(settings, env, QStringLiteral("tls_certificate"), {});
    result.tlsPrivateKeyFile = setting(settings, env, QStringLiteral("tls_private_key"), {});
    return result;
}

} // namespace csa::service

/*
 * Reads the server's settings from the [server] group of an INI file, with environment variables
 * taking precedence for some keys. Whole numbers are driven by a table that gives each key its
 * range and its destination, so a new one needs only a new row. A value that is absent or empty
 * leaves the default of ServiceSettings in place, and an invalid address or number throws an Error
 * naming the key.
 */
#include "csa/service/service_settings.h"

#include "csa/data/errors.h"

#include <QSettings>

namespace csa::service {

namespace {

// The division rounds down, so the largest max_frame_mb accepted never exceeds kLargestFrameBytes.
constexpr int kLargestFrameMb = int(kLargestFrameBytes / (1024 * 1024));

// A variable that is set wins even when its value is empty: the file is then not consulted, and
// for the address and the numbers the default stays. An empty variable name means the key can come
// only from the file.
QString setting(const QSettings& settings, const QProcessEnvironment& env, const QString& key,
                const QString& variable) {
    if (!variable.isEmpty() && env.contains(variable))
        return env.value(variable);
    return settings.value(QStringLiteral("server/") + key).toString();
}

Error invalid(const QString& key, const QString& text) {
    return Error(QStringLiteral("Configuração inválida do servidor: %1 = \"%2\".").arg(key, text));
}

// A whole number of the [server] group: its key, the variable that overrides it, its range, and where
// it goes.
struct NumberSetting {
    const char* key;
    // Null when no variable overrides the key; fromLatin1 turns that into the empty name setting()
    // expects.
    const char* variable;
    int minimum;
    int maximum;
    // Also converts from the key's unit to the one stored, for example seconds to milliseconds.
    std::function<void(ServiceSettings&, int)> apply;
};

// The maxima keep the millisecond products within an int: the longest idle timeout, 10080 minutes,
// becomes 604800000 ms, below the limit of 2147483647. Check this again before raising a maximum.
// Hours and megabytes are widened before they are multiplied.
const std::vector<NumberSetting>& numberSettings() {
    static const std::vector<NumberSetting> table = {
        {"port", "CSA_SERVER_PORT", 1, 65535, [](ServiceSettings& s, int v) { s.port = quint16(v); }},
        {"session_hours", nullptr, 1, 24 * 366,
         [](ServiceSettings& s, int v) { s.sessionLifetimeSeconds = qint64(v) * 3600; }},
        {"session_check_seconds", nullptr, 0, 3600,
         [](ServiceSettings& s, int v) { s.server.dispatch.sessionCheckSeconds = v; }},
        {"max_frame_mb", "CSA_SERVER_MAX_FRAME_MB", 1, kLargestFrameMb,
         [](ServiceSettings& s, int v) { s.server.maxFrameBytes = qsizetype(v) * 1024 * 1024; }},
        {"max_connections", nullptr, 1, 1000000,
         [](ServiceSettings& s, int v) { s.server.maxConnections = v; }},
        {"max_unsigned_per_address", nullptr, 1, 1000000,
         [](ServiceSettings& s, int v) { s.server.maxStrangersPerAddress = v; }},
        {"signed_on_share_percent", nullptr, 0, 90,
         [](ServiceSettings& s, int v) { s.server.signedOnSharePercent = v; }},
        {"sign_on_timeout_seconds", nullptr, 1, 3600,
         [](ServiceSettings& s, int v) { s.server.signOnTimeoutMs = v * 1000; }},
        {"frame_timeout_seconds", nullptr, 1, 3600,
         [](ServiceSettings& s, int v) { s.server.frameTimeoutMs = v * 1000; }},
        {"idle_timeout_minutes", nullptr, 1, 7 * 24 * 60,
         [](ServiceSettings& s, int v) { s.server.idleTimeoutMs = v * 60 * 1000; }},
        {"sign_on_free_failures", nullptr, 1, 1000,
         [](ServiceSettings& s, int v) { s.server.signOnThrottle.freeFailuresPerOperator = v; }},
        {"sign_on_free_failures_per_address", nullptr, 1, 1000000,
         [](ServiceSettings& s, int v) { s.server.signOnThrottle.freeFailuresPerAddress = v; }},
        {"sign_on_lockout_seconds", nullptr, 1, 3600,
         [](ServiceSettings& s, int v) { s.server.signOnThrottle.firstLockoutMs = v * 1000; }},
        {"sign_on_max_lockout_seconds", nullptr, 1, 24 * 3600,
         [](ServiceSettings& s, int v) { s.server.signOnThrottle.maxLockoutMs = v * 1000; }},
        {"sign_on_forget_minutes", nullptr, 1, 7 * 24 * 60,
         [](ServiceSettings& s, int v) { s.server.signOnThrottle.forgetAfterMs = v * 60 * 1000; }},
        {"io_threads", nullptr, 1, 64, [](ServiceSettings& s, int v) { s.server.ioThreads = v; }},
        {"workers", nullptr, 1, 1024, [](ServiceSettings& s, int v) { s.server.workers = v; }},
    };
    return table;
}

} // namespace

ServiceSettings readServiceSettings(const QSettings& settings, const QProcessEnvironment& env) {
    ServiceSettings result;
    result.database = serverdb::readDatabaseSettings(settings, env);
    if (const QString address =
            setting(settings, env, QStringLiteral("address"), QStringLiteral("CSA_SERVER_ADDRESS"));
        !address.isEmpty() && !result.address.setAddress(address.trimmed()))
        throw invalid(QStringLiteral("address"), address);
    for (const NumberSetting& number : numberSettings()) {
        const QString key = QString::fromLatin1(number.key);
        const QString text = setting(settings, env, key, QString::fromLatin1(number.variable));
        // Only truly empty text keeps the default; text made of blanks goes on, fails to parse and
        // is refused.
        if (text.isEmpty())
            continue;
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        // Out-of-range values are refused, not clamped: workers = 2000 stops the start, since the
        // maximum is 1024.
        if (!ok || value < number.minimum || value > number.maximum)
            throw invalid(key, text);
        number.apply(result, value);
    }
    result.server.tlsCertificateFile = setting(settings, env, QStringLiteral("tls_certificate"), {});
    result.server.tlsPrivateKeyFile = setting(settings, env, QStringLiteral("tls_private_key"), {});
    return result;
}

} // namespace csa::service

/*
 * Merges the command line with the user's settings file. For most values a given option wins over
 * the setting, and the setting over the built-in default; the TLS switch instead adds up its
 * sources. signOnValues feeds the sign-on, and saveSignOnValues writes back what the operator
 * confirmed in the dialog.
 */
#include "csa/host/host_settings.h"

#include "csa/net/session.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace csa::host {
namespace {

// The part before the slash is the section of the INI file: SignOn/operator is the entry operator
// under [SignOn].
const QString kOperatorKey = QStringLiteral("SignOn/operator");
const QString kServerKey = QStringLiteral("SignOn/server");
const QString kPortKey = QStringLiteral("SignOn/port");
const QString kTlsKey = QStringLiteral("SignOn/tls");
const QString kTlsCaFileKey = QStringLiteral("SignOn/tlsCaFile");
const QString kMaxFrameMbKey = QStringLiteral("SignOn/maxFrameMb");
const QString kModuleFolderKey = QStringLiteral("Module/folder");
constexpr qsizetype kMegabyte = 1024 * 1024;

// A missing, unreadable or out-of-range port, such as 70000, quietly gives the fallback, whereas a
// wrong port on the command line is refused.
quint16 settingsPort(const QSettings& settings, quint16 fallback) {
    bool ok = false;
    const uint port = settings.value(kPortKey).toUInt(&ok);
    return ok && port > 0 && port <= 65535 ? quint16(port) : fallback;
}

// The setting counts megabytes: 16 becomes 16 * 1048576 = 16777216 bytes, if the limit allows it.
// The limit is divided rather than the setting multiplied, so the check itself cannot overflow.
qsizetype settingsMaxFrameBytes(const QSettings& settings, qsizetype fallback) {
    bool ok = false;
    const qsizetype megabytes = settings.value(kMaxFrameMbKey).toLongLong(&ok);
    return ok && megabytes > 0 && megabytes <= kLargestFrameBytes / kMegabyte ? megabytes * kMegabyte
                                                                              : fallback;
}

} // namespace

// The names are given here and not taken from the application object, because the help text needs
// this path before that object exists.
QString userSettingsFile() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("csa"),
                     QStringLiteral("csa-host"))
        .fileName();
}

SignOnValues signOnValues(const HostOptions& options, const QSettings& settings) {
    const Session defaults;
    SignOnValues values;
    values.operatorCode =
        !options.operatorCode.isEmpty() ? options.operatorCode : settings.value(kOperatorKey).toString();
    values.host =
        !options.server.isEmpty() ? options.server : settings.value(kServerKey, defaults.host).toString();
    values.port = options.port.value_or(settingsPort(settings, defaults.port));
    values.tlsCaFile =
        !options.tlsCaFile.isEmpty() ? options.tlsCaFile : settings.value(kTlsCaFileKey).toString();
    // Any of the three sources switches TLS on. A file of authorities does so even where the
    // settings say tls = false.
    values.useTls = options.tls || settings.value(kTlsKey, false).toBool() || !values.tlsCaFile.isEmpty();
    values.maxFrameBytes = settingsMaxFrameBytes(settings, defaults.maxFrameBytes);
    return values;
}

// TLS choice, authorities file and frame limit are left out, so an option given for one run does
// not become a lasting setting.
void saveSignOnValues(QSettings& settings, const SignOnValues& values) {
    settings.setValue(kOperatorKey, values.operatorCode);
    settings.setValue(kServerKey, values.host);
    settings.setValue(kPortKey, values.port);
    settings.sync();
}

QString moduleFolder(const HostOptions& options, const QSettings& settings) {
    QString folder = options.moduleFolder;
    if (folder.isEmpty())
        folder = settings.value(kModuleFolderKey).toString();
    if (folder.isEmpty())
        folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../" CSA_PRIVATE_LIBDIR);
    // A relative folder is resolved against the current directory: mods becomes /srv/mods when the
    // program runs in /srv. Cleaning also removes the ".." of the default.
    return QDir::cleanPath(QDir(folder).absolutePath());
}

dbgeral::Settings generalDatabaseSettings(const HostOptions& options, QSettings& settings) {
    dbgeral::Settings result = dbgeral::Settings::fromSettings(settings);
    // A file given on the command line also forces the SQLite driver, whatever driver the settings
    // name.
    if (!options.generalDatabase.isEmpty()) {
        result.driver = dbgeral::Settings::Driver::SQLite;
        result.path = options.generalDatabase;
    }
    if (result.driver == dbgeral::Settings::Driver::SQLite && result.path.isEmpty())
        result.path = defaultGeneralDatabaseFile();
    return result;
}

// The generic data location does not depend on the application's name, so the help text and the
// running program get the same path.
QString defaultGeneralDatabaseFile() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
        .filePath(QStringLiteral("csa/csa.sqlite"));
}

} // namespace csa::host

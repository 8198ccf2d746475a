/*
 * Turns the arguments of the "serve" command into settings and runs the server with them. Values
 * come from the INI file and environment first, then the command-line options overwrite them.
 * Error messages go to the given stream, and the result is either serve()'s own code or one of the
 * two failure codes here.
 */
#include "csa/service/serve_command.h"

#include "csa/data/errors.h"
#include "csa/service/serve.h"

#include <QCommandLineParser>
#include <QSettings>
#include <memory>

namespace csa::service {

namespace {

constexpr int kFailed = 1;
constexpr int kWrongUsage = 2;

ServiceSettings settingsFor(const QCommandLineParser& parser) {
    // Without --config, QSettings looks up the system-wide INI file for organisation "csa" and
    // application "csa-server".
    const std::unique_ptr<QSettings> ini =
        parser.isSet(QStringLiteral("config"))
            ? std::make_unique<QSettings>(parser.value(QStringLiteral("config")), QSettings::IniFormat)
            : std::make_unique<QSettings>(QSettings::IniFormat, QSettings::SystemScope, QStringLiteral("csa"),
                                          QStringLiteral("csa-server"));
    // Everything is read and checked before the options apply, so an invalid port in the file
    // still fails when --port is given.
    ServiceSettings settings = readServiceSettings(*ini);
    if (parser.isSet(QStringLiteral("sqlite"))) {
        // Giving a file also selects the backend, so --sqlite wins over a configuration that names
        // PostgreSQL.
        settings.database.backend = serverdb::Backend::Sqlite;
        settings.database.sqlitePath = parser.value(QStringLiteral("sqlite"));
    }
    if (parser.isSet(QStringLiteral("address")) &&
        !settings.address.setAddress(parser.value(QStringLiteral("address"))))
        throw Error(QStringLiteral("Endereço inválido: %1.").arg(parser.value(QStringLiteral("address"))));
    if (parser.isSet(QStringLiteral("port"))) {
        bool ok = false;
        const uint port = parser.value(QStringLiteral("port")).toUInt(&ok);
        // Checked before narrowing to quint16: 70000 would otherwise wrap to 4464.
        if (!ok || port > 65535)
            throw Error(QStringLiteral("Porta inválida: %1.").arg(parser.value(QStringLiteral("port"))));
        settings.port = quint16(port);
    }
    return settings;
}

} // namespace

int runServeCommand(const QStringList& arguments, QTextStream& err) {
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("config"), QStringLiteral("Arquivo de configuração (INI)."),
                      QStringLiteral("arquivo")});
    parser.addOption(
        {QStringLiteral("sqlite"), QStringLiteral("Usar este arquivo SQLite."), QStringLiteral("arquivo")});
    parser.addOption({QStringLiteral("address"), QStringLiteral("Endereço em que o servidor escuta."),
                      QStringLiteral("endereço")});
    parser.addOption(
        {QStringLiteral("port"), QStringLiteral("Porta em que o servidor escuta."), QStringLiteral("porta")});
    // parse() takes the first entry as the program name, so one is put in front. The only
    // positional argument allowed is "serve". When that check fails but the options parsed,
    // errorText() is empty and the usage line is printed instead.
    if (!parser.parse(QStringList{QStringLiteral("csa-server")} + arguments) ||
        parser.positionalArguments() != QStringList{QStringLiteral("serve")}) {
        err << (parser.errorText().isEmpty()
                    ? QStringLiteral("Uso: csa-server serve [--config arquivo] [--sqlite arquivo] "
                                     "[--address endereço] [--port porta]")
                    : parser.errorText())
            << Qt::endl;
        return kWrongUsage;
    }
    // The settings are read inside the try block too, so a bad option value and a failed start are
    // both reported here with code 1.
    try {
        return serve(settingsFor(parser));
    } catch (const Error& error) {
        err << error.message() << Qt::endl;
        return kFailed;
    }
}

} // namespace csa::service

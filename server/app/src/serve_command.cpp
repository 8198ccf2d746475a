/*
 * Builds the `serve` command, which turns command-line options into service settings and hands
 * them to service::serve. serveCommand returns the table entry, whose `run` pointer leads to
 * serve; that declares the options and lets runParsed parse them and call back with the parser.
 * Only then does settingsFor read the settings file and lay the options given over it, so an
 * option wins over the configured value.
 */
#include "serve_command.h"

#include "command_run.h"
#include "command_settings.h"
#include "csa/service/serve.h"

namespace csa::serverapp {

namespace {

service::ServiceSettings settingsFor(const QCommandLineParser& parser) {
    service::ServiceSettings settings = service::readServiceSettings(*settingsFile(parser));
    // Naming a file also switches the backend, so --sqlite takes effect even when the
    // configuration selects PostgreSQL.
    if (parser.isSet(QStringLiteral("sqlite"))) {
        settings.database.backend = serverdb::Backend::Sqlite;
        settings.database.sqlitePath = parser.value(QStringLiteral("sqlite"));
    }
    // setAddress both checks and stores the text; the isSet test comes first so that without the
    // option the configured address stays.
    if (parser.isSet(QStringLiteral("address")) &&
        !settings.address.setAddress(parser.value(QStringLiteral("address"))))
        throw UsageError{
            QStringLiteral("Endereço inválido: %1.").arg(parser.value(QStringLiteral("address")))};
    // The configured port serves as the fallback. The bounds 0 and 65535 are exactly the range of
    // quint16, so a number within them survives the cast unchanged.
    settings.port = quint16(numberOption(parser, QStringLiteral("port"), settings.port, 0, 65535));
    return settings;
}

int serve(const QStringList& arguments, CommandStreams& io) {
    cli::CommandLine line = databaseCommandLine(
        QStringLiteral("serve"), {QStringLiteral("[--address endereço] [--port porta] [opções]")},
        QStringLiteral("Serve o módulo remoto KOV01500.rdmContServAss aos clientes até receber SIGTERM ou "
                       "SIGINT; então deixa de aceitar conexões, termina as chamadas em andamento e fecha "
                       "as conexões. Recusa um banco de dados cujo esquema não seja o desta compilação "
                       "(execute csa-server migrate). Os demais ajustes (sessões, limites, TLS, banco de "
                       "dados) estão no arquivo de configuração; veja csa-server(1)."));
    // The defaults passed here come from a default-constructed ServiceSettings, not from the
    // settings file, so they can differ from what a configured server uses.
    line.addOptions(
        {{{QStringLiteral("address"), QStringLiteral("Endereço em que o servidor escuta."),
           QStringLiteral("endereço")},
          QStringLiteral("[server] address, CSA_SERVER_ADDRESS"),
          service::ServiceSettings().address.toString()},
         {{QStringLiteral("port"), QStringLiteral("Porta em que o servidor escuta (0: uma livre)."),
           QStringLiteral("porta")},
          QStringLiteral("[server] port, CSA_SERVER_PORT"),
          QString::number(service::ServiceSettings().port)}});
    return runParsed(line, arguments, io,
                     [](const QCommandLineParser& parser) { return service::serve(settingsFor(parser)); });
}

} // namespace

ServerCommand serveCommand() {
    return {QStringLiteral("serve"), QStringLiteral("Serve os clientes pela rede."), &serve};
}

} // namespace csa::serverapp

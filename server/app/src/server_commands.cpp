/*
 * Dispatches a csa-server command line to the command named by its first argument. The same table
 * drives both the lookup in runServerCommand and the list in the program's help, so a command
 * added to it appears in both. Arguments that name no command go to the program-level parser,
 * which handles general options or ends in a refusal.
 */
#include "csa/serverapp/server_commands.h"

#include "backup_commands.h"
#include "csa/cli/command_line.h"
#include "database_commands.h"
#include "history_command.h"
#include "report_log_command.h"
#include "serve_command.h"

namespace csa::serverapp {

namespace {

// Built once, on the first call, and shared by reference afterwards. The order of concatenation is
// the order in which the help lists the commands.
const QList<ServerCommand>& serverCommands() {
    static const QList<ServerCommand> commands = QList<ServerCommand>{serveCommand()} + databaseCommands() +
                                                 QList<ServerCommand>{reportLogCommand(), historyCommand()} +
                                                 backupCommands();
    return commands;
}

cli::CommandLine programCommandLine() {
    cli::CommandLine line(
        QStringLiteral("csa-server"),
        {QStringLiteral("<comando> [opções] [argumentos]"), QStringLiteral("--help | --version")},
        QStringLiteral("O servidor de aplicação do Controle de Serviços Associados: serve o módulo remoto "
                       "KOV01500.rdmContServAss sobre um banco de dados SQLite ou PostgreSQL e mantém esse "
                       "banco."));
    QList<cli::HelpEntry> entries;
    for (const ServerCommand& command : serverCommands())
        entries.append({command.name, command.summary});
    line.addList(QStringLiteral("Comandos:"), entries);
    line.setEpilogue(QStringLiteral("csa-server <comando> --help mostra as opções de cada comando; "
                                    "man csa-server, os ajustes do arquivo de configuração."));
    return line;
}

} // namespace

int runServerCommand(const QStringList& arguments, QTextStream& in, QTextStream& out, QTextStream& err) {
    CommandStreams io{in, out, err};
    // The lookup comes before any parsing, so a command's own options never reach the
    // program-level parser: `serve --port 0` runs serve with just `--port 0`. The name must be the
    // first argument and match exactly, including case.
    if (!arguments.isEmpty())
        for (const ServerCommand& command : serverCommands())
            if (command.name == arguments.constFirst())
                return command.run(arguments.mid(1), io);
    cli::CommandLine line = programCommandLine();
    // Zero arguments are accepted here so that a missing command gets its own message below
    // instead of a general complaint about the count.
    line.setArgumentCount(0, 1);
    if (const std::optional<int> ended = line.parse(arguments, out, err))
        return *ended;
    // Reached only when the parser did not end the run itself, in which case its exit code has
    // already been returned.
    if (line.parser().positionalArguments().isEmpty())
        return line.refuse(err, QStringLiteral("Falta o comando."));
    return line.refuse(err, QStringLiteral("Comando desconhecido: \"%1\".")
                                .arg(line.parser().positionalArguments().constFirst()));
}

} // namespace csa::serverapp

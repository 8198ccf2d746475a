/*
 * Carries out four administration commands on the server's database: migrating the schema, filling
 * an empty database with generated data, and managing operators and their groups. Each command
 * function builds its command line, passes it to runParsed with a lambda, and does its database
 * work inside withDatabase once the arguments have been checked. The migrate and seed commands
 * bring the schema up to date themselves, while operator and group first go through
 * requireCurrentSchema. Wrong usage leaves as UsageError and a refused database as DatabaseError,
 * so kDone is returned only when nothing was thrown.
 */
#include "database_commands.h"

#include "command_run.h"
#include "command_settings.h"
#include "csa/serverdb/database_error.h"
#include "csa/serverdb/migrations.h"
#include "csa/serverdb/operators.h"
#include "csa/serverdb/seed.h"
#include "csa/serverdb/transaction.h"

#include <QDate>

namespace csa::serverapp {

namespace {

using serverdb::DatabaseError;

// Tests for equality, not for a minimum, so a schema newer than this build is refused just like an
// older one.
void requireCurrentSchema(const QSqlDatabase& db) {
    if (serverdb::schemaVersion(db) != serverdb::latestSchemaVersion())
        throw DatabaseError(
            QStringLiteral("O esquema do banco de dados não está atualizado; execute csa-server migrate."));
}

// Takes the password from standard input, which keeps it out of the argument list. Only the first
// line counts.
QString readPassword(CommandStreams& io) {
    QString password = io.in.readLine();
    // Input with Windows line ends may leave a carriage return that is not part of the password:
    // "abc\r" becomes "abc". Other characters, spaces at the ends included, are kept.
    if (password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    // Tested after the chop, so a line with nothing but a carriage return counts as empty, and so
    // does input that has already ended.
    if (password.isEmpty())
        throw DatabaseError(QStringLiteral("Informe a senha na primeira linha da entrada padrão."));
    return password;
}

// The result refers into `values`, so the list has to outlive it; operatorCommand copies each
// result into a QString of its own.
const QString& positional(const QStringList& values, qsizetype index, const char* what) {
    if (index >= values.size())
        throw UsageError{QStringLiteral("Falta o argumento %1.").arg(QString::fromLatin1(what))};
    return values.at(index);
}

int migrate(const QStringList& arguments, CommandStreams& io) {
    cli::CommandLine line = databaseCommandLine(
        QStringLiteral("migrate"), {QStringLiteral("[opções]")},
        QStringLiteral("Cria o banco de dados quando falta e o leva, passo a passo, à versão de esquema %1 "
                       "desta compilação. Um banco de versão mais nova é recusado. Vários processos podem "
                       "migrar o mesmo banco ao mesmo tempo: cada passo é aplicado uma vez.")
            .arg(serverdb::latestSchemaVersion()));
    return runParsed(line, arguments, io, [&](const QCommandLineParser& parser) {
        withDatabase(parser, [&](const QSqlDatabase& db) {
            serverdb::migrate(db);
            // The version is read back from the database after the migration instead of being
            // taken from latestSchemaVersion, so the line tells what the database really holds.
            io.out << QStringLiteral("Esquema na versão %1.").arg(serverdb::schemaVersion(db)) << Qt::endl;
        });
        return kDone;
    });
}

// Turns the parsed options into SeedOptions and throws on a bad value, which seed relies on to
// stop before the database is migrated or filled.
serverdb::SeedOptions seedOptions(const QCommandLineParser& parser) {
    // The two flags are equal when both or neither are given, and both cases are refused: exactly
    // one of --demo and --size gets through.
    if (parser.isSet(QStringLiteral("demo")) == parser.isSet(QStringLiteral("size")))
        throw UsageError{QStringLiteral("Use --demo ou --size N.")};
    serverdb::SeedOptions options;
    // --demo itself is not passed on. Without --size the count falls back to 0, and that value
    // alone tells seedDatabase to make the demonstration set, while --size 500 gives 500.
    options.csaCount = numberOption(parser, QStringLiteral("size"), 0, 1);
    options.seed = static_cast<quint32>(numberOption(parser, QStringLiteral("seed"), 1, 0));
    options.passwordIterations =
        numberOption(parser, QStringLiteral("iterations"), serverdb::kDefaultPasswordIterations, 1);
    // Without --today, referenceDate keeps the value SeedOptions starts with. A day that does not
    // exist, such as 2023-02-29, parses to an invalid date and is refused.
    if (parser.isSet(QStringLiteral("today"))) {
        options.referenceDate = QDate::fromString(parser.value(QStringLiteral("today")), Qt::ISODate);
        if (!options.referenceDate.isValid())
            throw UsageError{QStringLiteral("Data inválida para --today (use aaaa-mm-dd).")};
    }
    // The default path depends on which database is in use, so the settings are worked out here
    // from the same parser that withDatabase receives.
    options.passwordFile = parser.isSet(QStringLiteral("passwords"))
                               ? parser.value(QStringLiteral("passwords"))
                               : defaultPasswordListPath(databaseSettingsFor(parser));
    return options;
}

int seed(const QStringList& arguments, CommandStreams& io) {
    cli::CommandLine line = databaseCommandLine(
        QStringLiteral("seed"), {QStringLiteral("--demo [opções]"), QStringLiteral("--size N [opções]")},
        QStringLiteral("Migra o banco de dados e o preenche, vazio, com dados gerados: o conjunto de "
                       "demonstração (cerca de seis meses até a data de referência) ou exatamente N CSAs "
                       "para medições, com operadores cujas senhas aleatórias vão para um arquivo legível "
                       "só pelo dono."));
    // The last text of an entry, such as "hoje", only describes the default. The real defaults are
    // set in seedOptions, so a change to one needs the same change in the other.
    line.addOptions(
        {{{QStringLiteral("demo"), QStringLiteral("O conjunto de demonstração.")}},
         {{QStringLiteral("size"), QStringLiteral("Exatamente N CSAs (medições)."), QStringLiteral("N")}},
         {{QStringLiteral("seed"), QStringLiteral("Semente dos dados."), QStringLiteral("S")},
          {},
          QStringLiteral("1")},
         {{QStringLiteral("today"), QStringLiteral("Data de referência dos dados."),
           QStringLiteral("aaaa-mm-dd")},
          {},
          QStringLiteral("hoje")},
         {{QStringLiteral("passwords"), QStringLiteral("Arquivo das senhas dos operadores."),
           QStringLiteral("arquivo")},
          {},
          QStringLiteral("csa-operadores.txt na pasta do arquivo SQLite; com PostgreSQL, na pasta csa dos "
                         "dados do usuário")},
         {{QStringLiteral("iterations"), QStringLiteral("Iterações PBKDF2 das senhas."), QStringLiteral("N")},
          {},
          QString::number(serverdb::kDefaultPasswordIterations)}});
    return runParsed(line, arguments, io, [&](const QCommandLineParser& parser) {
        const serverdb::SeedOptions options = seedOptions(parser);
        withDatabase(parser, [&](const QSqlDatabase& db) {
            // Migrating first lets the command start from a database without a schema, which is
            // why requireCurrentSchema is not called here.
            serverdb::migrate(db);
            const serverdb::SeedSummary summary = serverdb::seedDatabase(db, options);
            // Prints the operators' codes and the path of the password file, but not the
            // passwords. Codes and path go into a single arg call, so a "%2" inside the codes
            // would not be taken for a placeholder.
            io.out << QStringLiteral(
                          "Funcionários: %1\nClientes: %2\nPropostas: %3\nAgenda: %4\nProjetos: %5\n"
                          "Itens de cronograma: %6\nCSAs: %7\nAtividades: %8\n")
                          .arg(summary.employees)
                          .arg(summary.clients)
                          .arg(summary.proposals)
                          .arg(summary.agendaEntries)
                          .arg(summary.projects)
                          .arg(summary.scheduleItems)
                          .arg(summary.serviceRecords)
                          .arg(summary.activities)
                   << QStringLiteral("Senhas dos operadores (%1) gravadas em %2")
                          .arg(summary.operators.join(QStringLiteral(", ")), options.passwordFile)
                   << Qt::endl;
        });
        return kDone;
    });
}

// The first positional argument picks one of four actions. The arguments are checked completely
// before the database is used, and the change then runs in one transaction.
int operatorCommand(const QStringList& arguments, CommandStreams& io) {
    cli::CommandLine line = databaseCommandLine(
        QStringLiteral("operator"),
        {QStringLiteral("add CÓDIGO NOME [--group GRUPO]... [opções]"),
         QStringLiteral("passwd CÓDIGO [opções]"), QStringLiteral("enable|disable CÓDIGO [opções]")},
        QStringLiteral("Inclui um operador, troca sua senha, ou o ativa ou desativa (um operador desativado "
                       "não entra, e suas sessões abertas terminam). A senha vem da primeira linha da "
                       "entrada padrão, nunca da linha de comando."));
    line.addOptions({{{QStringLiteral("group"), QStringLiteral("Grupo do novo operador (repetível)."),
                       QStringLiteral("grupo")}}});
    // This range only spans all the forms; the exact number depends on the action and is checked
    // in the lambda. "operator add" alone passes here, and positional then names the missing
    // argument.
    line.setArgumentCount(1, 3);
    return runParsed(line, arguments, io, [&](const QCommandLineParser& parser) {
        const QStringList args = parser.positionalArguments();
        const QString action = positional(args, 0, "add|passwd|enable|disable");
        const QString code = positional(args, 1, "CÓDIGO");
        const bool adding = action == QLatin1String("add");
        const QString name = adding ? positional(args, 2, "NOME") : QString();
        // A missing second argument is reported before an unknown action, because `code` has been
        // fetched by now.
        if (!adding && action != QLatin1String("passwd") && action != QLatin1String("enable") &&
            action != QLatin1String("disable"))
            throw UsageError{QStringLiteral("Ação desconhecida: operator %1").arg(action)};
        // Only add takes a third argument. For "passwd ANA extra" the size 3 exceeds 2, and the
        // message names "extra".
        if (args.size() > (adding ? 3 : 2))
            throw UsageError{QStringLiteral("Argumento inesperado: \"%1\".").arg(args.last())};
        withDatabase(parser, [&](const QSqlDatabase& db) {
            requireCurrentSchema(db);
            serverdb::OperatorStore operators(db);
            // One transaction covers the new operator and all its groups: if addToGroup throws for
            // a later group, the commit below is skipped.
            serverdb::Transaction transaction(db);
            // Standard input is read for add and passwd only, so enable and disable run without
            // any input.
            if (adding) {
                operators.createOperator(code, name, readPassword(io));
                for (const QString& group : parser.values(QStringLiteral("group")))
                    operators.addToGroup(code, group);
            } else if (action == QLatin1String("passwd")) {
                operators.setPassword(code, readPassword(io));
            } else {
                // Just enable and disable can get this far, since other words were refused above;
                // anything but "enable" therefore means disable.
                operators.setActive(code, action == QLatin1String("enable"));
            }
            transaction.commit();
            // Printed after the commit, so the confirmation does not appear for a change that
            // failed to be stored.
            io.out << QStringLiteral("Operador %1: %2 feito.").arg(code, action) << Qt::endl;
        });
        return kDone;
    });
}

int groupCommand(const QStringList& arguments, CommandStreams& io) {
    cli::CommandLine line = databaseCommandLine(
        QStringLiteral("group"),
        {QStringLiteral("add GRUPO NOME [opções]"), QStringLiteral("grant GRUPO AUTORIZAÇÃO [opções]"),
         QStringLiteral("member GRUPO OPERADOR [opções]")},
        QStringLiteral("Inclui um grupo de operadores, concede a ele uma autorização (ACSA: excluir CSAs e "
                       "datas fora do prazo; AUDP: auditar) ou põe nele um operador."));
    // All three actions take the same number of arguments. The fixed count of three is what lets
    // the lambda use at(0) to at(2) without checking the size.
    line.setArgumentCount(3, 3);
    return runParsed(line, arguments, io, [&](const QCommandLineParser& parser) {
        const QStringList args = parser.positionalArguments();
        const QString& action = args.at(0);
        const QString& group = args.at(1);
        // What this holds depends on the action: the group's name for add, an authorization for
        // grant, an operator's code for member.
        const QString& value = args.at(2);
        if (action != QLatin1String("add") && action != QLatin1String("grant") &&
            action != QLatin1String("member"))
            throw UsageError{QStringLiteral("Ação desconhecida: group %1").arg(action)};
        withDatabase(parser, [&](const QSqlDatabase& db) {
            requireCurrentSchema(db);
            // Each action is a single call on the store, so no Transaction spans several steps as
            // it does in operatorCommand.
            serverdb::OperatorStore operators(db);
            // For member the arguments are swapped: addToGroup wants the operator first, while the
            // command line gives the group first.
            if (action == QLatin1String("add"))
                operators.createGroup(group, value);
            else if (action == QLatin1String("grant"))
                operators.grant(group, value);
            else
                operators.addToGroup(value, group);
            io.out << QStringLiteral("Grupo %1: %2 feito.").arg(group, action) << Qt::endl;
        });
        return kDone;
    });
}

} // namespace

// The name in each entry repeats the one its function gives to databaseCommandLine, so a command
// has to be renamed in both places.
QList<ServerCommand> databaseCommands() {
    return {{QStringLiteral("migrate"), QStringLiteral("Cria ou atualiza o esquema do banco de dados."),
             &migrate},
            {QStringLiteral("seed"),
             QStringLiteral("Preenche um banco vazio com dados de demonstração ou de medição."), &seed},
            {QStringLiteral("operator"), QStringLiteral("Inclui operadores, troca senhas, ativa e desativa."),
             &operatorCommand},
            {QStringLiteral("group"),
             QStringLiteral("Inclui grupos, concede autorizações, põe operadores em grupos."),
             &groupCommand}};
}

} // namespace csa::serverapp

#include "csa/serverapp/database_commands.h"

#include "command_settings.h"
#include "csa/serverdb/connection.h"
#include "csa/serverdb/database_error.h"
#include "csa/serverdb/migrations.h"
#include "csa/serverdb/operators.h"
#include "csa/serverdb/seed.h"
#include "csa/serverdb/transaction.h"

#include <QCommandLineParser>
#include <QDate>
#include <functional>
#include <map>

namespace csa::serverapp {

namespace {

using serverdb::DatabaseError;

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kWrongUsage = 2;

struct Streams {
    QTextStream& in;
    QTextStream& out;
    QTextStream& err;
};

// A wrong command line; the text goes to the error stream with exit code 2.
struct UsageError {
    QString text;
};

// Runs `work` on a connection of its own, closed on every path.
void withDatabase(const QCommandLineParser& parser, const std::function<void(const QSqlDatabase&)>& work) {
    const QString name = QStringLiteral("csa-server-command");
    struct Closer {
        QString name;
        ~Closer() {
            if (QSqlDatabase::contains(name))
                serverdb::closeDatabase(name);
        }
    } closer{name};
    const QSqlDatabase db = serverdb::openDatabase(databaseSettingsFor(parser), name);
    work(db);
}

void requireCurrentSchema(const QSqlDatabase& db) {
    if (serverdb::schemaVersion(db) != serverdb::latestSchemaVersion())
        throw DatabaseError(
            QStringLiteral("O esquema do banco de dados não está atualizado; execute csa-server migrate."));
}

QString readPassword(Streams& io) {
    QString password = io.in.readLine();
    if (password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    if (password.isEmpty())
        throw DatabaseError(QStringLiteral("Informe a senha na primeira linha da entrada padrão."));
    return password;
}

const QString& positional(const QStringList& values, qsizetype index, const char* what) {
    if (index >= values.size())
        throw UsageError{QStringLiteral("Falta o argumento %1.").arg(QString::fromLatin1(what))};
    return values.at(index);
}

int parsedNumber(const QCommandLineParser& parser, const QString& option, int fallback, int minimum) {
    if (!parser.isSet(option))
        return fallback;
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (!ok || value < minimum)
        throw UsageError{QStringLiteral("Valor inválido para --%1: %2").arg(option, parser.value(option))};
    return value;
}

void migrateCommand(const QCommandLineParser& parser, const QStringList&, Streams& io) {
    withDatabase(parser, [&](const QSqlDatabase& db) {
        serverdb::migrate(db);
        io.out << QStringLiteral("Esquema na versão %1.").arg(serverdb::schemaVersion(db)) << Qt::endl;
    });
}

void seedCommand(const QCommandLineParser& parser, const QStringList&, Streams& io) {
    if (parser.isSet(QStringLiteral("demo")) == parser.isSet(QStringLiteral("size")))
        throw UsageError{QStringLiteral("Use --demo ou --size N.")};
    serverdb::SeedOptions options;
    options.csaCount = parsedNumber(parser, QStringLiteral("size"), 0, 1);
    options.seed = static_cast<quint32>(parsedNumber(parser, QStringLiteral("seed"), 1, 0));
    options.passwordIterations =
        parsedNumber(parser, QStringLiteral("iterations"), serverdb::kDefaultPasswordIterations, 1);
    if (parser.isSet(QStringLiteral("today"))) {
        options.referenceDate = QDate::fromString(parser.value(QStringLiteral("today")), Qt::ISODate);
        if (!options.referenceDate.isValid())
            throw UsageError{QStringLiteral("Data inválida para --today (use aaaa-mm-dd).")};
    }
    options.passwordFile = parser.isSet(QStringLiteral("passwords"))
                               ? parser.value(QStringLiteral("passwords"))
                               : defaultPasswordListPath(databaseSettingsFor(parser));
    withDatabase(parser, [&](const QSqlDatabase& db) {
        serverdb::migrate(db);
        const serverdb::SeedSummary summary = serverdb::seedDatabase(db, options);
        io.out << QStringLiteral("Funcionários: %1\nClientes: %2\nPropostas: %3\nAgenda: %4\nProjetos: %5\n"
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
}

void operatorCommand(const QCommandLineParser& parser, const QStringList& args, Streams& io) {
    const QString action = positional(args, 0, "add|passwd|enable|disable");
    const QString code = positional(args, 1, "CODIGO");
    withDatabase(parser, [&](const QSqlDatabase& db) {
        requireCurrentSchema(db);
        serverdb::OperatorStore operators(db);
        serverdb::Transaction transaction(db);
        if (action == QLatin1String("add")) {
            const QString name = positional(args, 2, "NOME");
            operators.createOperator(code, name, readPassword(io));
            for (const QString& group : parser.values(QStringLiteral("group")))
                operators.addToGroup(code, group);
        } else if (action == QLatin1String("passwd")) {
            operators.setPassword(code, readPassword(io));
        } else if (action == QLatin1String("enable") || action == QLatin1String("disable")) {
            operators.setActive(code, action == QLatin1String("enable"));
        } else {
            throw UsageError{QStringLiteral("Ação desconhecida: operator %1").arg(action)};
        }
        transaction.commit();
        io.out << QStringLiteral("Operador %1: %2 feito.").arg(code, action) << Qt::endl;
    });
}

void groupCommand(const QCommandLineParser& parser, const QStringList& args, Streams& io) {
    const QString action = positional(args, 0, "add|grant|member");
    const QString group = positional(args, 1, "GRUPO");
    const QString value = positional(args, 2, action == QLatin1String("add") ? "NOME" : "VALOR");
    withDatabase(parser, [&](const QSqlDatabase& db) {
        requireCurrentSchema(db);
        serverdb::OperatorStore operators(db);
        if (action == QLatin1String("add"))
            operators.createGroup(group, value);
        else if (action == QLatin1String("grant"))
            operators.grant(group, value);
        else if (action == QLatin1String("member"))
            operators.addToGroup(value, group);
        else
            throw UsageError{QStringLiteral("Ação desconhecida: group %1").arg(action)};
        io.out << QStringLiteral("Grupo %1: %2 feito.").arg(group, action) << Qt::endl;
    });
}

struct Command {
    void (*run)(const QCommandLineParser&, const QStringList&, Streams&);
    QList<QCommandLineOption> options;
};

const std::map<QString, Command>& commands() {
    static const std::map<QString, Command> table = {
        {QStringLiteral("migrate"), {&migrateCommand, {}}},
        {QStringLiteral("seed"),
         {&seedCommand,
          {{QStringLiteral("demo"), QStringLiteral("O conjunto de demonstração.")},
           {QStringLiteral("size"), QStringLiteral("Exatamente N CSAs (medições)."), QStringLiteral("N")},
           {QStringLiteral("seed"), QStringLiteral("Semente dos dados."), QStringLiteral("S")},
           {QStringLiteral("today"), QStringLiteral("Data de referência."), QStringLiteral("aaaa-mm-dd")},
           {QStringLiteral("passwords"), QStringLiteral("Arquivo das senhas dos operadores."),
            QStringLiteral("arquivo")},
           {QStringLiteral("iterations"), QStringLiteral("Iterações PBKDF2 das senhas."),
            QStringLiteral("N")}}}},
        {QStringLiteral("operator"),
         {&operatorCommand,
          {{QStringLiteral("group"), QStringLiteral("Grupo do novo operador."), QStringLiteral("grupo")}}}},
        {QStringLiteral("group"), {&groupCommand, {}}},
    };
    return table;
}

} // namespace

bool isDatabaseCommand(const QString& command) {
    return commands().count(command) > 0;
}

int runDatabaseCommand(const QStringList& arguments, QTextStream& in, QTextStream& out, QTextStream& err) {
    Streams io{in, out, err};
    const auto found = arguments.isEmpty() ? commands().end() : commands().find(arguments.first());
    if (found == commands().end()) {
        err << QStringLiteral("Comando desconhecido. Use migrate, seed, operator ou group.") << Qt::endl;
        return kWrongUsage;
    }
    QCommandLineParser parser;
    addDatabaseOptions(parser);
    parser.addOptions(found->second.options);
    parser.addPositionalArgument(QStringLiteral("argumentos"), QString());
    if (!parser.parse(QStringList{QStringLiteral("csa-server")} + arguments.mid(1))) {
        err << parser.errorText() << Qt::endl;
        return kWrongUsage;
    }
    try {
        found->second.run(parser, parser.positionalArguments(), io);
        return kDone;
    } catch (const UsageError& error) {
        err << error.text << Qt::endl;
        return kWrongUsage;
    } catch (const DatabaseError& error) {
        err << error.message() << Qt::endl;
        return kFailed;
    }
}

} // namespace csa::serverapp

/*
 * Turns the command line into HostOptions or an exit code. hostCommandLine declares the options
 * with their help texts, the parser reads the arguments, and optionsFrom checks and copies the
 * values. Options that were not given stay empty, which later lets host_settings.cpp fall back on
 * the settings and defaults. All of this runs before an application object exists.
 */
#include "csa/host/host_options.h"

#include "csa/cli/command_line.h"
#include "csa/data/errors.h"
#include "csa/host/host_settings.h"
#include "csa/net/session.h"
#include "operator_code.h"

namespace csa::host {
namespace {

// toUInt reports text that is no number, a negative number or an overflow through ok. The range is
// checked before the cast because 65536 would wrap to 0 in a quint16.
quint16 portFrom(const QString& text) {
    bool ok = false;
    const uint port = text.toUInt(&ok);
    if (!ok || port == 0 || port > 65535)
        throw Error(QStringLiteral("Porta do servidor inválida: \"%1\".").arg(text));
    return quint16(port);
}

// The options that Qt's application objects take off the command line themselves.
QList<QCommandLineOption> toolkitOptions() {
    QList<QCommandLineOption> options;
    // These options are declared with a value name, so the parser takes the next word as their
    // value; the flags in the second list have none and leave the next word alone.
    for (const char* name :
         {"platform", "platformpluginpath", "platformtheme", "plugin", "qmljsdebugger", "qwindowgeometry",
          "qwindowicon", "qwindowtitle", "session", "display", "geometry", "style", "stylesheet"})
        options.append({QString::fromLatin1(name), QString(), QStringLiteral("valor")});
    for (const char* name : {"reverse", "widgetcount", "nograb", "dograb"})
        options.append({QString::fromLatin1(name), QString()});
    return options;
}

// Each entry holds the option, then the setting behind it and the default as plain text. The
// lookups themselves are done in host_settings.cpp, so a key or default changed there must be
// changed here too.
cli::CommandLine hostCommandLine() {
    // The default host and port come from a fresh Session, the same source that signOnValues falls
    // back on, so the help text and the behaviour agree.
    const Session defaults;
    cli::CommandLine line(
        QStringLiteral("csa-host"), {QStringLiteral("[opções]")},
        QStringLiteral("A aplicação do Controle de Serviços Associados: entra no servidor de aplicação com "
                       "operador e senha, abre o banco de dados geral e carrega o módulo da tela (kov01500), "
                       "que o menu abre."));
    line.addOptions(
        {{{QStringLiteral("server"), QStringLiteral("Endereço do servidor."), QStringLiteral("endereço")},
          QStringLiteral("[SignOn] server"),
          defaults.host},
         {{QStringLiteral("port"), QStringLiteral("Porta do servidor."), QStringLiteral("porta")},
          QStringLiteral("[SignOn] port"),
          QString::number(defaults.port)},
         {{QStringLiteral("operator"), QStringLiteral("Código do operador."), QStringLiteral("código")},
          QStringLiteral("[SignOn] operator"),
          QStringLiteral("o da última entrada")},
         {{QStringLiteral("password-file"),
           QStringLiteral("Entrada sem diálogo: arquivo com a senha, legível somente pelo seu dono."),
           QStringLiteral("arquivo")},
          {},
          QStringLiteral("o diálogo de entrada")},
         {{QStringLiteral("general-db"), QStringLiteral("Arquivo SQLite do banco de dados geral."),
           QStringLiteral("arquivo")},
          QStringLiteral("[GeneralDatabase] driver = sqlite e path"),
          QStringLiteral("SQLite em %1").arg(defaultGeneralDatabaseFile())},
         {{QStringLiteral("module-dir"), QStringLiteral("Pasta dos módulos."), QStringLiteral("pasta")},
          QStringLiteral("[Module] folder"),
          QStringLiteral("../" CSA_PRIVATE_LIBDIR " a partir da pasta do programa")},
         {{QStringLiteral("open-screen"), QStringLiteral("Abre a tela logo após a entrada.")}},
         {{QStringLiteral("tls"), QStringLiteral("Conexão segura (TLS) com o servidor.")},
          QStringLiteral("[SignOn] tls"),
          QStringLiteral("sem TLS")},
         {{QStringLiteral("tls-ca"),
           QStringLiteral("Arquivo PEM das autoridades confiáveis (implica --tls)."),
           QStringLiteral("arquivo")},
          QStringLiteral("[SignOn] tlsCaFile"),
          QStringLiteral("as autoridades do sistema")}});
    // The arguments are parsed before QApplication has taken its own options out, so the parser
    // has to know them or it would refuse them as unknown.
    line.addHiddenOptions(toolkitOptions());
    // Qt's options are written with one dash. By default QCommandLineParser would read -style as
    // the short options s, t, y, l and e.
    line.acceptSingleDashWords();
    line.setEpilogue(QStringLiteral("Os ajustes ficam em %1; cada opção dada vale no lugar do seu ajuste. As "
                                    "opções do Qt (-platform, -style, -display ...) passam ao Qt.")
                         .arg(userSettingsFile()));
    return line;
}

// Throws Error for a bad port or an operator code that is too long; the caller turns that into a
// refused line.
HostOptions optionsFrom(const QCommandLineParser& parser) {
    HostOptions options;
    options.server = parser.value(QStringLiteral("server")).trimmed();
    // The port is an optional and is set only when given. Parsing the empty text of a missing
    // option would throw.
    if (parser.isSet(QStringLiteral("port")))
        options.port = portFrom(parser.value(QStringLiteral("port")));
    options.operatorCode = checkedOperatorCode(parser.value(QStringLiteral("operator")));
    options.passwordFile = parser.value(QStringLiteral("password-file"));
    options.generalDatabase = parser.value(QStringLiteral("general-db"));
    options.moduleFolder = parser.value(QStringLiteral("module-dir"));
    options.openScreen = parser.isSet(QStringLiteral("open-screen"));
    options.tlsCaFile = parser.value(QStringLiteral("tls-ca"));
    // A file of authorities is enough to ask for TLS: --tls-ca ca.pem alone sets tls to true.
    options.tls = parser.isSet(QStringLiteral("tls")) || !options.tlsCaFile.isEmpty();
    return options;
}

} // namespace

HostCommandLine readHostCommandLine(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    cli::CommandLine line = hostCommandLine();
    HostCommandLine result;
    // The first argument is the program's name and is not parsed. A set exit code means that the
    // line is already dealt with, and the options keep their defaults.
    result.exitCode = line.parse(arguments.mid(1), out, err);
    if (result.exitCode)
        return result;
    try {
        result.options = optionsFrom(line.parser());
    } catch (const Error& error) {
        // A value that parsed but failed its check ends like any other wrong line, with a message
        // on err and an exit code.
        result.exitCode = line.refuse(err, error.message());
    }
    return result;
}

} // namespace csa::host

/*
 * Parses the command line of the benchmark programs and ends the process when there is nothing to
 * run. parseCommandLine only reports an outcome, and processCommandLine acts on it by returning or
 * exiting. A program declares its options first, for example with addServerOptions, then processes
 * the command line, and reads the values with serverPort and dataDir after that.
 */
#include "bench_command_line.h"

#include "csa/data/errors.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdlib>

namespace csa::bench {

namespace {

const QString kPort = QStringLiteral("port");
const QString kDataDir = QStringLiteral("data-dir");

} // namespace

ParsedCommandLine parseCommandLine(QCommandLineParser& parser, const QStringList& arguments,
                                   qsizetype positionals) {
    parser.addHelpOption();
    // Unlike process(), parse() neither prints nor exits, so the outcome can be returned to the
    // caller.
    if (!parser.parse(arguments))
        return {ParsedCommandLine::Outcome::Invalid, parser.errorText()};
    // Help is tested before the positional arguments, so it wins over a surplus one, but not over
    // an unknown option.
    if (parser.isSet(QStringLiteral("help")))
        return {ParsedCommandLine::Outcome::Help, {}};
    // With positionals = 1 and the arguments a b c, b and c are left over and the reason names b.
    const QStringList extra = parser.positionalArguments().mid(positionals);
    if (!extra.isEmpty())
        return {ParsedCommandLine::Outcome::Invalid,
                QStringLiteral("Unexpected argument: %1").arg(extra.first())};
    return {};
}

void processCommandLine(QCommandLineParser& parser, qsizetype positionals) {
    const ParsedCommandLine parsed = parseCommandLine(parser, QCoreApplication::arguments(), positionals);
    switch (parsed.outcome) {
    case ParsedCommandLine::Outcome::Run:
        return;
    case ParsedCommandLine::Outcome::Help:
        QTextStream(stdout) << parser.helpText() << Qt::flush;
        std::exit(0);
    case ParsedCommandLine::Outcome::Invalid:
        wrongCommandLine(parser, parsed.reason);
    }
}

void wrongCommandLine(const QCommandLineParser& parser, const QString& reason) {
    QTextStream(stderr) << QCoreApplication::applicationName() << ": " << reason << "\n\n"
                        << parser.helpText() << Qt::flush;
    std::exit(2);
}

void addServerOptions(QCommandLineParser& parser, const QString& defaultDataDir) {
    parser.addOption({kPort, QStringLiteral("Port of the child csa-server (default: a free one)."),
                      QStringLiteral("port"), QStringLiteral("0")});
    parser.addOption({kDataDir, QStringLiteral("Where the program keeps its data."), QStringLiteral("folder"),
                      defaultDataDir});
}

quint16 serverPort(const QCommandLineParser& parser) {
    bool ok = false;
    const int port = parser.value(kPort).toInt(&ok);
    // The range is tested on the int, because the cast would wrap: 65536 would become 0, which
    // asks for a free port.
    if (!ok || port < 0 || port > 65535)
        throw Error(QStringLiteral("Not a port: %1").arg(parser.value(kPort)));
    return quint16(port);
}

QString dataDir(const QCommandLineParser& parser) {
    return parser.value(kDataDir);
}

} // namespace csa::bench

#pragma once

#include "csa/data/errors.h"

#include <QString>
#include <QStringList>

class QCommandLineParser;

namespace csa::bench {

// What a benchmark's command line asks for.
struct ParsedCommandLine {
    enum class Outcome { Run, Help, Invalid };
    Outcome outcome = Outcome::Run;
    QString reason; // why it is invalid
};

// Declares --help (-h) on the parser and parses `arguments` (the program's name first). Unknown options,
// options without their value and more than `positionals` positional arguments are invalid.
ParsedCommandLine parseCommandLine(QCommandLineParser& parser, const QStringList& arguments,
                                   qsizetype positionals = 0);

// The same on the application's arguments: --help writes the usage to stdout and exits with 0; an
// invalid command line writes the reason and the usage to stderr and exits with 2.
void processCommandLine(QCommandLineParser& parser, qsizetype positionals = 0);

// Writes the reason and the usage to stderr and exits with 2, as for an invalid command line.
[[noreturn]] void wrongCommandLine(const QCommandLineParser& parser, const QString& reason);

// What `read` takes from the parsed command line; a csa::Error it throws (a value that does not parse)
// ends the program as an invalid command line does.
template <typename Read>
auto commandLineValues(const QCommandLineParser& parser, Read read) -> decltype(read()) {
    try {
        return read();
    } catch (const Error& error) {
        wrongCommandLine(parser, error.message());
    }
}

// --port, the port of the child server (default: a free one), and --data-dir, where the program keeps
// its data, with the program's default folder.
void addServerOptions(QCommandLineParser& parser, const QString& defaultDataDir);
quint16 serverPort(const QCommandLineParser& parser); // 0 for a free one; throws csa::Error outside 1-65535
QString dataDir(const QCommandLineParser& parser);

} // namespace csa::bench

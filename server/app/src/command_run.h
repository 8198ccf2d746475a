#pragma once

#include "csa/cli/command_line.h"
#include "server_command.h"

#include <QSqlDatabase>
#include <functional>
#include <limits>

namespace csa::serverapp {

inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;

// A value on the command line that the command cannot take: refused with the usage, exit code 2.
struct UsageError {
    QString text;
};

// The whole number of --`option` when given, else `fallback`; throws UsageError outside minimum..maximum.
int numberOption(const QCommandLineParser& parser, const QString& option, int fallback, int minimum,
                 int maximum = std::numeric_limits<int>::max());

// Parses `arguments` with `line` (help, version and refusals end there), then runs `work`, which returns
// the exit code. A UsageError it throws is refused with the usage; any other csa::Error goes to the error
// stream with exit code 1.
int runParsed(cli::CommandLine& line, const QStringList& arguments, CommandStreams& io,
              const std::function<int(const QCommandLineParser&)>& work);

// Runs `work` on a database connection of its own (the settings of the parsed command line), closed on
// every path.
void withDatabase(const QCommandLineParser& parser, const std::function<void(const QSqlDatabase&)>& work);

} // namespace csa::serverapp

#include "table_bench.h"

#include "bench_command_line.h"
#include "bench_targets.h"
#include "csa/data/errors.h"
#include "machine.h"
#include "result_table.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <optional>

namespace csa::bench {

namespace {

// The options of the command line; nothing when the program ends at once, with `exitCode`.
std::optional<BenchOptions> optionsOf(const QCoreApplication& app, const TableBench& bench, int& exitCode) {
    QCommandLineParser parser;
    parser.setApplicationDescription(bench.description);
    addBenchOptions(parser, bench.defaults);
    if (!parseCommandLine(parser, app.arguments(), exitCode))
        return std::nullopt;
    try {
        return benchOptions(parser, bench.defaults);
    } catch (const UsageError& error) {
        exitCode = wrongCommandLine(parser, error.reason());
        return std::nullopt;
    }
}

} // namespace

int runTableBench(QCoreApplication& app, const TableBench& bench) {
    int exitCode = 0;
    const std::optional<BenchOptions> parsed = optionsOf(app, bench, exitCode);
    if (!parsed)
        return exitCode;
    const BenchOptions& options = *parsed;
    QTextStream out(stdout);
    try {
        ResultTable table(QStringList{QStringLiteral("backend"), QStringLiteral("CSAs")} + bench.headers);
        BenchTargets targets(options, out);
        targets.forEach([&](const SeededDatabase& database, ServerProcess& server) {
            const QStringList target{serverdb::backendName(database.settings.backend),
                                     sizeText(database.size)};
            try {
                table.addRow(target + bench.measure(database, server, options));
            } catch (const Error& error) {
                table.addRow(target + QStringList{QStringLiteral("failed: ") + error.message()});
            }
        });
        out << '\n'
            << bench.name << ": median of " << options.runs << " runs after one warm-up; "
            << machineDescription() << "\n\n"
            << table.text() << Qt::endl;
        return 0;
    } catch (const std::exception& error) {
        out << bench.name << ": " << error.what() << Qt::endl;
        return 1;
    }
}

} // namespace csa::bench

/*
 * Drives a benchmark from its declaration: parses the options, runs the measure function on each
 * target and prints one table at the end. Each row is the backend and size followed by the cells
 * that measure returns, so those must follow the order of the declared headers. Rows are collected
 * first and printed together after the last target.
 */
#include "table_bench.h"

#include "bench_command_line.h"
#include "bench_targets.h"
#include "csa/data/errors.h"
#include "machine.h"
#include "result_table.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace csa::bench {

namespace {

// The options of the command line; --help and a wrong line end the program here (0, 2).
BenchOptions optionsOf(const TableBench& bench) {
    QCommandLineParser parser;
    parser.setApplicationDescription(bench.description);
    addBenchOptions(parser, bench.defaults);
    processCommandLine(parser);
    return commandLineValues(parser, [&] { return benchOptions(parser, bench.defaults); });
}

} // namespace

int runTableBench(const TableBench& bench) {
    const BenchOptions options = optionsOf(bench);
    QTextStream out(stdout);
    try {
        ResultTable table(QStringList{QStringLiteral("backend"), QStringLiteral("CSAs")} + bench.headers);
        BenchTargets targets(options, out);
        targets.forEach([&](const SeededDatabase& database, ServerProcess& server) {
            const QStringList target{serverdb::backendName(database.settings.backend),
                                     sizeText(database.size)};
            // Caught per target, so that one failure costs one row and the remaining targets are
            // still measured. Other exceptions leave the loop, and then no table is printed and
            // the exit code is 1.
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

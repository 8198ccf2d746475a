#pragma once

#include "bench_options.h"
#include "seeded_database.h"
#include "server_process.h"

#include <QStringList>
#include <functional>

namespace csa::bench {

// What a benchmark program declares: its name, its defaults, its table's columns and how one row is
// measured on one served database (the first two cells, backend and size, are filled in for it).
struct TableBench {
    QString name;
    QString description;
    BenchOptions defaults;
    QStringList headers; // after "backend" and "CSAs"
    std::function<QStringList(const SeededDatabase& database, ServerProcess& server,
                              const BenchOptions& options)>
        measure;
};

// Reads the options, measures every target (a target that fails gets a row with its error) and prints the
// table after a line with the runs and the machine. Returns the exit code.
int runTableBench(const TableBench& bench);

} // namespace csa::bench

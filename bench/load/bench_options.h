#pragma once

#include "csa/serverdb/backend.h"

#include <QList>
#include <QString>

class QCommandLineParser;

namespace csa::bench {

// What a load benchmark measures and where it keeps its seeded databases.
struct BenchOptions {
    QList<int> sizes;                  // CSAs per database
    QList<serverdb::Backend> backends; // SQLite and/or PostgreSQL
    int runs = 3;                      // measured runs after one warm-up; the median is reported
    QString dataDir = QStringLiteral("/tmp/csa-bench");
    quint16 port = 0; // of the child server; 0 takes a free one
};

// Declares --sizes, --backends, --runs, --data-dir and --port with the program's defaults.
void addBenchOptions(QCommandLineParser& parser, const BenchOptions& defaults);

// Reads them back; throws csa::Error for a value that does not parse. Sizes take an optional k or M
// suffix ("10k,100k,1M").
BenchOptions benchOptions(const QCommandLineParser& parser, const BenchOptions& defaults);

QString sizeText(int size); // 10000 -> "10k"

} // namespace csa::bench

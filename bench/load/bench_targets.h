#pragma once

#include "bench_options.h"
#include "seeded_database.h"
#include "server_process.h"

#include <QTextStream>
#include <functional>
#include <memory>

namespace csa::bench {

class BenchCluster;

// The databases a benchmark measures, one at a time, each served by its own child server process.
class BenchTargets {
public:
    BenchTargets(BenchOptions options, QTextStream& log);
    ~BenchTargets(); // stops the PostgreSQL cluster when this run started it
    BenchTargets(const BenchTargets&) = delete;
    BenchTargets& operator=(const BenchTargets&) = delete;

    using Measure = std::function<void(const SeededDatabase& database, ServerProcess& server)>;

    // For every backend, then every size: seeds or reuses the database, starts a server on it, signs the
    // database's operator on at it (csa::currentSession) and runs `measure`; signs off afterwards.
    void forEach(const Measure& measure);

private:
    const BenchCluster* clusterFor(serverdb::Backend backend);

    BenchOptions m_options;
    QTextStream& m_log;
    std::unique_ptr<BenchCluster> m_cluster;
};

// Signs the first operator of a seeding's password file on at a server on loopback (csa::currentSession);
// throws csa::Error.
void signOnTo(const QString& passwordFile, quint16 port);

// GUI benchmarks run on the offscreen platform unless QT_QPA_PLATFORM says otherwise; call before the
// QApplication is made.
void useOffscreenPlatformByDefault();

} // namespace csa::bench

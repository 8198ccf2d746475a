/*
 * Runs one load and reads the CPU time of the server process and of this process at both edges of
 * the measured window, so that warm-up work drops out of the differences. It also turns latency
 * samples into percentiles for the tables and the bounds. The update check in the result is left
 * for the caller to fill in.
 */
#include "load_measure.h"

#include "percentile.h"
#include "process_cpu.h"
#include "result_table.h"

#include <QStringList>

namespace {

const QString kServerProgram = QStringLiteral("csa-server");

} // namespace

Measure measure(int clients, int warmupSeconds, int seconds, const UserFactory& makeUser) {
    LoadWindow window(warmupSeconds * 1000, seconds * 1000);
    Measure result;
    std::array<double, 2> server{};
    std::array<double, 2> bench{};
    std::size_t edge = 0;
    // runLoad() calls this exactly twice, on this thread: edge is 0 as the window opens and 1 as
    // it closes. A third call would write past the arrays.
    result.tally = runLoad(clients, makeUser, window, [&] {
        server[edge] = childCpuMs(kServerProgram);
        bench[edge] = ownCpuMs();
        ++edge;
    });
    result.seconds = window.seconds();
    result.serverCpuMs = server[1] - server[0];
    result.benchCpuMs = bench[1] - bench[0];
    return result;
}

QString latencyText(const QList<double>& samples, std::initializer_list<double> shares) {
    QStringList parts;
    for (const double share : shares) {
        const std::optional<double> ms = csa::bench::percentile(samples, share);
        parts.append(ms ? csa::bench::milliseconds(*ms) : QStringLiteral("-"));
    }
    return parts.join(QStringLiteral(" / "));
}

std::optional<double> p99(const LoadTally& tally, CallKind kind) {
    return csa::bench::percentile(tally.latencyMs[std::size_t(kind)], 0.99);
}

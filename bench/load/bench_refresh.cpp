// The refresh of the service list with locate: from the current row (the last one, so that the locate
// scans every row) GetServPres again into the loaded cdsServPres, the row found again by the display texts
// of CDEMPRESA, CDFUNC, CDCLIENTE, NRLICENCAUSO and DTSERVPREST and the grid showing it; reference: the
// list load of the same round; the ratio is taken per round. Medians of the rounds after one warm-up.
// Usage: bench_refresh [--sizes 10k,100k] [--backends sqlite,postgresql] [--runs 3] [--data-dir
// /tmp/csa-bench] [--port N]
#include "bench_targets.h"
#include "csa/lib/list_memory.h"
#include "list_window.h"
#include "result_table.h"
#include "table_bench.h"

#include <QApplication>

namespace {

using namespace csa::bench;

constexpr double kGoalVersusLoad = 1.1;

struct Samples {
    QList<double> load, refresh, locate;
};

void measureRound(ListWindow& window, Samples* samples) {
    const double load = window.load();
    window.moveToLastRow();
    const ListWindow::RefreshTimes refresh = window.refresh();
    if (samples) {
        samples->load.append(load);
        samples->refresh.append(refresh.totalMs);
        samples->locate.append(refresh.locateMs);
    }
}

QStringList measure(const SeededDatabase& database, ServerProcess&, const BenchOptions& options) {
    ListWindow window;
    window.setPeriod(database.first, database.last);
    measureRound(window, nullptr);
    Samples samples;
    for (int run = 0; run < options.runs; ++run)
        measureRound(window, &samples);
    return {milliseconds(median(samples.refresh)), milliseconds(median(samples.locate)),
            milliseconds(median(samples.load)),
            ratioAgainst(medianRatio(samples.refresh, samples.load), kGoalVersusLoad)};
}

} // namespace

int main(int argc, char* argv[]) {
    useOffscreenPlatformByDefault();
    csa::keepLargeBlocksOffTheHeap(); // as the host does
    QApplication app(argc, argv);
    TableBench bench;
    bench.name = QStringLiteral("bench_refresh");
    bench.description = QStringLiteral("Refresh of the service list with locate.");
    bench.defaults.sizes = {10000, 100000};
    bench.defaults.backends = {csa::serverdb::Backend::Sqlite, csa::serverdb::Backend::Postgresql};
    bench.headers = {QStringLiteral("refresh ms"), QStringLiteral("of it locate ms"),
                     QStringLiteral("list load ms"), QStringLiteral("refresh / list load (goal ≤ 1.1)")};
    bench.measure = &measure;
    return runTableBench(bench);
}

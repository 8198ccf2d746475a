// The service list's load as a user waits for it, against a child server on loopback: the real screen
// (the main window the module's entry routine opens, its filter dialog confirmed, its own after-open and
// after-scroll handlers, its bound grid) until the grid painted its first rows and until the list is
// complete; the bare record set and grid of the same call beside it (no handlers, no progress window);
// and two references on the same database and statement: one QSqlQuery loop into QVariant rows, and the
// database's C interface scan.
// Each round measures all four, the ratios are taken per round; medians of the rounds after one warm-up.
// Usage: bench_list_load [--sizes 10k,100k] [--backends sqlite,postgresql] [--runs 3]
// [--data-dir /tmp/csa-bench] [--port N]
#include "bench_targets.h"
#include "csa/data/errors.h"
#include "csa/lib/list_memory.h"
#include "csa/lib/load_progress.h"
#include "csa/widgets/load_progress_window.h"
#include "list_window.h"
#include "qsql_read.h"
#include "result_table.h"
#include "scan_c.h"
#include "screen_window.h"
#include "table_bench.h"

#include <QApplication>
#include <functional>

namespace {

using namespace csa::bench;

constexpr double kGoalVersusQSql = 1.0;
constexpr double kGoalVersusCScan = 1.5;
constexpr double kGoalFirstRowsMs = 300;
constexpr int kScreenGoalsFrom = 100'000;     // the screen's ratios are held to their goals from this size
constexpr int kFirstRowsGoalFrom = 1'000'000; // and its first rows

// The samples of one way of loading; after a failure it is measured no more, the others go on.
struct Samples {
    QList<double> ms;
    QString failure;

    void take(const std::function<double()>& measure, bool keep) {
        if (!failure.isEmpty())
            return;
        try {
            const double value = measure();
            if (keep)
                ms.append(value);
        } catch (const csa::Error& error) {
            failure = QStringLiteral("failed: ") + error.message();
        }
    }
    QString medianText() const { return failure.isEmpty() ? milliseconds(median(ms)) : failure; }
};

struct Rounds {
    Samples screen, firstRows, server, bare, qsql, cscan;
};

// The bare load as it was before lists showed their progress: the screen's window installs the progress
// window for the whole process, so it is taken away for the bare load and given back after it.
class WithoutLoadProgress {
public:
    WithoutLoadProgress() { csa::setLoadProgressFactory({}); }
    ~WithoutLoadProgress() { csa::setLoadProgressFactory(csa::LoadProgressWindow::factory()); }
    WithoutLoadProgress(const WithoutLoadProgress&) = delete;
    WithoutLoadProgress& operator=(const WithoutLoadProgress&) = delete;
};

void checkRows(qint64 rows, int expected, const QString& what) {
    if (rows != expected)
        throw csa::Error(QStringLiteral("%1 read %2 rows instead of %3").arg(what).arg(rows).arg(expected));
}

// One round: the screen, the bare load, then the two references, so that drift touches all four alike.
// The warm-up round keeps no samples.
void measureRound(ScreenWindow& screen, ListWindow& bare, ServerProcess& server, const QSqlListRead& qsql,
                  CScan& cscan, const ListSelect& select, int expected, Rounds& rounds, bool keep) {
    ScreenWindow::LoadTimes times;
    rounds.screen.take(
        [&] {
            times = screen.load();
            checkRows(screen.rowCount(), expected, QStringLiteral("The screen"));
            return times.completeMs;
        },
        keep);
    if (rounds.screen.failure.isEmpty()) {
        rounds.firstRows.take([&] { return times.firstRowsMs; }, keep);
        rounds.server.take([&] { return server.lastCallMs(QStringLiteral("GetServPres")); }, keep);
    }
    rounds.bare.take(
        [&] {
            const WithoutLoadProgress asBefore;
            const double ms = bare.load();
            checkRows(bare.servPres().recordCount(), expected, QStringLiteral("The bare load"));
            return ms;
        },
        keep);
    rounds.qsql.take(
        [&] {
            double ms = 0;
            checkRows(qsql.read(select, ms), expected, QStringLiteral("QSqlQuery"));
            return ms;
        },
        keep);
    rounds.cscan.take(
        [&] {
            double ms = 0;
            checkRows(cscan.scan(select, ms), expected, cscan.name());
            return ms;
        },
        keep);
}

// The screen's complete load over a reference, round by round; held to its goal from kScreenGoalsFrom.
QString screenVersus(const Rounds& rounds, const Samples& reference, double goal, int size) {
    if (!rounds.screen.failure.isEmpty() || !reference.failure.isEmpty())
        return QStringLiteral("-");
    const double value = medianRatio(rounds.screen.ms, reference.ms);
    return size >= kScreenGoalsFrom ? ratioAgainst(value, goal) : ratioText(value);
}

QString firstRowsText(const Samples& firstRows, int size) {
    if (!firstRows.failure.isEmpty() || firstRows.ms.isEmpty())
        return QStringLiteral("-");
    const double ms = median(firstRows.ms);
    if (size < kFirstRowsGoalFrom)
        return milliseconds(ms);
    return milliseconds(ms) + QStringLiteral(" (") + verdict(ms, kGoalFirstRowsMs) + QLatin1Char(')');
}

QStringList measure(const SeededDatabase& database, ServerProcess& server, const BenchOptions& options) {
    ScreenWindow screen(database);
    ListWindow bare;
    bare.setPeriod(database.first, database.last);
    const QSqlListRead qsql(database.settings);
    const std::unique_ptr<CScan> cscan = CScan::open(database.settings);
    const ListSelect select = listSelect(database.first, database.last);
    Rounds rounds;
    for (int run = 0; run <= options.runs; ++run)
        measureRound(screen, bare, server, qsql, *cscan, select, database.size, rounds, run > 0);
    return {rounds.screen.medianText(),
            firstRowsText(rounds.firstRows, database.size),
            rounds.screen.failure.isEmpty() ? rounds.server.medianText() : QStringLiteral("-"),
            rounds.bare.medianText(),
            rounds.qsql.medianText(),
            cscan->name() + QLatin1Char(' ') + rounds.cscan.medianText(),
            screenVersus(rounds, rounds.qsql, kGoalVersusQSql, database.size),
            screenVersus(rounds, rounds.cscan, kGoalVersusCScan, database.size)};
}

} // namespace

int main(int argc, char* argv[]) {
    useOffscreenPlatformByDefault();
    csa::keepLargeBlocksOffTheHeap(); // as the host does
    QApplication app(argc, argv);
    TableBench bench;
    bench.name = QStringLiteral("bench_list_load");
    bench.description = QStringLiteral(
        "Load of the service list (GetServPres): the real screen through its filter's confirm, the bare "
        "record set and grid, and the QSqlQuery and C-interface reads of the same statement.");
    bench.defaults.sizes = {10000, 100000};
    bench.defaults.backends = {csa::serverdb::Backend::Sqlite, csa::serverdb::Backend::Postgresql};
    bench.headers = {QStringLiteral("real screen ms"),
                     QStringLiteral("first rows ms (goal ≤ 300 at 1M)"),
                     QStringLiteral("of it server method ms"),
                     QStringLiteral("bare set and grid ms"),
                     QStringLiteral("QSqlQuery ms"),
                     QStringLiteral("C scan ms"),
                     QStringLiteral("screen / QSqlQuery (goal ≤ 1.0 from 100k)"),
                     QStringLiteral("screen / C scan (goal ≤ 1.5 from 100k)")};
    bench.measure = &measure;
    return runTableBench(bench);
}

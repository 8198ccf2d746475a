// The service list's load: GetServPres from the call to cdsServPres loaded and the grid showing its first
// rows, against a child server on loopback, next to two references on the same database and statement:
// one QSqlQuery loop into QVariant rows, and the database's C interface scan. Median of the runs after
// one warm-up. Usage: bench_list_load [--sizes 10k,100k] [--backends sqlite,postgresql] [--runs 3]
// [--data-dir /tmp/csa-bench]
#include "bench_targets.h"
#include "csa/data/errors.h"
#include "list_window.h"
#include "qsql_read.h"
#include "result_table.h"
#include "scan_c.h"
#include "table_bench.h"

#include <QApplication>

namespace {

using namespace csa::bench;

constexpr double kGoalVersusQSql = 1.0;
constexpr double kGoalVersusCScan = 2.5;

struct Samples {
    QList<double> load, server, qsql, cscan;
    ListWindow::LoadSteps steps; // of one extra round after the runs
    double stepsServerMs = 0;    // the server method's share of that round's call
    QString loadFailure;         // why the list load failed; the references are measured all the same
};

void checkRows(qint64 rows, int expected, const QString& what) {
    if (rows != expected)
        throw csa::Error(QStringLiteral("%1 read %2 rows instead of %3").arg(what).arg(rows).arg(expected));
}

void measureLoad(ListWindow& window, ServerProcess& server, int expected, Samples& samples, bool keep) {
    if (!samples.loadFailure.isEmpty())
        return;
    try {
        const double load = window.load();
        checkRows(window.servPres().recordCount(), expected, QStringLiteral("The list load"));
        if (keep) {
            samples.load.append(load);
            samples.server.append(server.lastCallMs(QStringLiteral("GetServPres")));
        }
    } catch (const csa::Error& error) {
        samples.loadFailure = QStringLiteral("failed: ") + error.message();
    }
}

// One round: the list load, then the two references, so that drift touches all three alike. The warm-up
// round keeps no samples.
void measureRound(ListWindow& window, ServerProcess& server, const QSqlListRead& qsql, CScan& cscan,
                  const ListSelect& select, int expected, Samples& samples, bool keep) {
    measureLoad(window, server, expected, samples, keep);
    double qsqlMs = 0;
    checkRows(qsql.read(select, qsqlMs), expected, QStringLiteral("QSqlQuery"));
    double cscanMs = 0;
    checkRows(cscan.scan(select, cscanMs), expected, cscan.name());
    if (keep) {
        samples.qsql.append(qsqlMs);
        samples.cscan.append(cscanMs);
    }
}

QString stepsText(const Samples& samples) {
    return milliseconds(samples.steps.callMs) + QStringLiteral(" (server ") +
           milliseconds(samples.stepsServerMs) + QStringLiteral(") + ") + milliseconds(samples.steps.loadMs) +
           QStringLiteral(" + ") + milliseconds(samples.steps.paintMs);
}

QString against(double value, double reference, double goal) {
    if (value <= 0)
        return QStringLiteral("-");
    return ratio(value, reference) + QStringLiteral(" (") + verdict(value / reference, goal) +
           QLatin1Char(')');
}

QStringList measure(const SeededDatabase& database, ServerProcess& server, const BenchOptions& options) {
    ListWindow window;
    window.setPeriod(database.first, database.last);
    const QSqlListRead qsql(database.settings);
    const std::unique_ptr<CScan> cscan = CScan::open(database.settings);
    const ListSelect select = listSelect(database.first, database.last);
    Samples samples;
    for (int run = 0; run <= options.runs; ++run)
        measureRound(window, server, qsql, *cscan, select, database.size, samples, run > 0);
    if (samples.loadFailure.isEmpty()) {
        samples.steps = window.loadInSteps();
        samples.stepsServerMs = server.lastCallMs(QStringLiteral("GetServPres"));
    }
    const double load = median(samples.load);
    const double qsqlMs = median(samples.qsql);
    const double cscanMs = median(samples.cscan);
    const bool loaded = samples.loadFailure.isEmpty();
    return {loaded ? milliseconds(load) : samples.loadFailure,
            loaded ? milliseconds(median(samples.server)) : QStringLiteral("-"),
            loaded ? stepsText(samples) : QStringLiteral("-"),
            milliseconds(qsqlMs),
            cscan->name() + QLatin1Char(' ') + milliseconds(cscanMs),
            against(load, qsqlMs, kGoalVersusQSql),
            against(load, cscanMs, kGoalVersusCScan)};
}

} // namespace

int main(int argc, char* argv[]) {
    useOffscreenPlatformByDefault();
    QApplication app(argc, argv);
    TableBench bench;
    bench.name = QStringLiteral("bench_list_load");
    bench.description = QStringLiteral("Load of the service list (GetServPres) into the grid.");
    bench.defaults.sizes = {10000, 100000};
    bench.defaults.backends = {csa::serverdb::Backend::Sqlite, csa::serverdb::Backend::Postgresql};
    bench.headers = {QStringLiteral("list load ms"),
                     QStringLiteral("of it server method ms"),
                     QStringLiteral("one round in steps: call (server) + loadPacket + paint ms"),
                     QStringLiteral("QSqlQuery ms"),
                     QStringLiteral("C scan ms"),
                     QStringLiteral("load / QSqlQuery (goal ≤ 1.0)"),
                     QStringLiteral("load / C scan (goal ≤ 2.5)")};
    bench.measure = &measure;
    return runTableBench(app, bench);
}

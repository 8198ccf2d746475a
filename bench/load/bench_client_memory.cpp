// Client memory per loaded CSA: the peak resident size (VmHWM) of a client process that loaded the list
// into cdsServPres and its grid, minus that of the same set-up with an empty list, divided by the rows;
// reference: the CSA's share of the data packet. Each variant runs in a child process of its own, so that
// peaks do not mix; the server is a further child. The bytes per CSA are taken per round (the loaded and
// the empty variant of the same round); medians of the rounds after one warm-up.
// Usage: bench_client_memory [--sizes 100k] [--backends sqlite] [--runs 3] [--data-dir /tmp/csa-bench]
// [--port N]
#include "bench_targets.h"
#include "csa/data/errors.h"
#include "csa/lib/list_memory.h"
#include "list_window.h"
#include "memory_status.h"
#include "result_table.h"
#include "table_bench.h"

#include <QApplication>
#include <QProcess>
#include <cstdio>

namespace {

using namespace csa::bench;

constexpr double kGoalVersusPacket = 2.0;
constexpr double kGoalBytesPerCsa = 1024;
const QString kChildOption = QStringLiteral("--client-process");

struct ChildPeak {
    qint64 rows = 0;
    qint64 peakKiB = 0;
    qint64 residentKiB = 0;
};

// The child ("--client-process PORT PASSWORD-FILE FIRST-DATE LAST-DATE"): sign on, build the window, load
// the list of the period, report rows, VmHWM and VmRSS.
int runClient(const QStringList& args) {
    signOnTo(args.value(3), quint16(args.value(2).toUInt()));
    ListWindow window;
    window.setPeriod(QDate::fromString(args.value(4), Qt::ISODate),
                     QDate::fromString(args.value(5), Qt::ISODate));
    window.load();
    std::printf("%d %lld %lld\n", window.servPres().recordCount(), static_cast<long long>(peakResidentKiB()),
                static_cast<long long>(currentResidentKiB()));
    return 0;
}

ChildPeak clientPeak(const SeededDatabase& database, quint16 port, QDate first, QDate last) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {kChildOption, QString::number(port), database.passwordFile, first.toString(Qt::ISODate),
                 last.toString(Qt::ISODate)});
    if (!child.waitForFinished(30 * 60 * 1000) || child.exitCode() != 0)
        throw csa::Error(QStringLiteral("The client process failed"));
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != 3)
        throw csa::Error(QStringLiteral("The client process reported nothing"));
    return {figures[0].toLongLong(), figures[1].toLongLong(), figures[2].toLongLong()};
}

QString bytes(double value) {
    return QString::number(value, 'f', 0);
}

QString mebibytes(double kib) {
    return QString::number(kib / 1024.0, 'f', 1);
}

QStringList measure(const SeededDatabase& database, ServerProcess& server, const BenchOptions& options) {
    // A period long before the first CSA holds none: the empty window.
    const QDate emptyFirst = database.first.addYears(-20);
    QList<double> loaded, empty, perCsa, resident;
    for (int run = 0; run <= options.runs; ++run) {
        const ChildPeak full = clientPeak(database, server.port(), database.first, database.last);
        const ChildPeak none = clientPeak(database, server.port(), emptyFirst, emptyFirst.addDays(1));
        if (full.rows != database.size || none.rows != 0)
            throw csa::Error(
                QStringLiteral("The client processes loaded %1 and %2 rows").arg(full.rows).arg(none.rows));
        if (run == 0)
            continue; // warm-up
        loaded.append(double(full.peakKiB));
        empty.append(double(none.peakKiB));
        perCsa.append(double(full.peakKiB - none.peakKiB) * 1024.0 / database.size);
        resident.append(double(full.residentKiB - none.residentKiB));
    }
    ListWindow window;
    window.setPeriod(database.first, database.last);
    const double packetShare = double(window.packetBytes()) / database.size;
    const double bytesPerCsa = median(perCsa);
    return {bytes(packetShare),
            mebibytes(median(loaded)),
            mebibytes(median(empty)),
            bytes(bytesPerCsa) + QStringLiteral(" (") + verdict(bytesPerCsa, kGoalBytesPerCsa) +
                QLatin1Char(')'),
            ratioAgainst(bytesPerCsa / packetShare, kGoalVersusPacket),
            bytes(median(resident) * 1024.0 / database.size)};
}

} // namespace

int main(int argc, char* argv[]) {
    useOffscreenPlatformByDefault();
    csa::keepLargeBlocksOffTheHeap(); // as the host does
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == kChildOption) {
        try {
            return runClient(args);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "bench_client_memory client: %s\n", error.what());
            return 1;
        }
    }
    TableBench bench;
    bench.name = QStringLiteral("bench_client_memory");
    bench.description = QStringLiteral("Client memory per loaded CSA.");
    bench.defaults.sizes = {100000};
    bench.defaults.backends = {csa::serverdb::Backend::Sqlite};
    bench.headers = {QStringLiteral("packet bytes / CSA"),
                     QStringLiteral("loaded VmHWM MiB"),
                     QStringLiteral("empty VmHWM MiB"),
                     QStringLiteral("bytes / CSA (goal ≤ 1024)"),
                     QStringLiteral("/ packet share (goal ≤ 2.0)"),
                     QStringLiteral("VmRSS after load, bytes / CSA")};
    bench.measure = &measure;
    return runTableBench(bench);
}

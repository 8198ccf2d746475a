// The server under load: C auditors at once, each on its own connection to a child csa-server on loopback,
// each running the audit cycle (the list of a month, the detail of one of its CSAs, the post of a verdict),
// against SQLite and PostgreSQL; then the same statements straight on the database by as many threads, as
// the reference. Prints one table with throughput, latency percentiles per call, conflicts, errors, the
// check that no acknowledged verdict was lost, the ratio to the reference and the goals.
// Usage: bench_server_load [--size 40000] [--clients 16,64,256] [--seconds 8] [--warmup 1]
//                          [--backends sqlite,postgresql] [--data-dir /tmp/csa-srvbench]
#include "audit_database.h"
#include "audit_options.h"
#include "csa/data/errors.h"
#include "direct_user.h"
#include "machine.h"
#include "process_cpu.h"
#include "result_table.h"
#include "server_process.h"
#include "server_user.h"
#include "update_check.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

namespace {

constexpr double kGoalThroughputShare = 0.5; // of the direct reference's cycles per second
constexpr double kGoalP99Ms = 50;
constexpr int kGoalP99Clients = 64;
constexpr int kSpareConnections = 16; // the benchmark's own, beyond one per client
const QString kServerProgram = QStringLiteral("csa-server");

const std::array<const char*, kCallKinds> kCallNames{"GetServPres", "GetDescServPres", "GetHorario",
                                                     "GetAtivCSA", "SetServPres"};

struct Options {
    int size = 40000;
    QList<int> clients{16, 64, 256};
    int seconds = 8;
    int warmupSeconds = 1;
    QList<csa::serverdb::Backend> backends{csa::serverdb::Backend::Sqlite,
                                           csa::serverdb::Backend::Postgresql};
    QString dataDir = QStringLiteral("/tmp/csa-srvbench");
};

// One measure: the tally of a load and the CPU it cost.
struct Measure {
    LoadTally tally;
    double seconds = 0;
    double serverCpuMs = 0; // the csa-server process
    double benchCpuMs = 0;  // this process: the clients, or the direct reference with SQLite in it
    UpdateCheck check;

    double cyclesPerSecond() const { return double(tally.cycles) / seconds; }
    double cpuPerCycle(double ms) const { return tally.cycles ? ms / double(tally.cycles) : 0; }
};

Measure measure(int clients, const Options& options, const UserFactory& makeUser) {
    LoadWindow window(options.warmupSeconds * 1000, options.seconds * 1000);
    Measure result;
    const double serverBefore = childCpuMs(kServerProgram);
    const double benchBefore = ownCpuMs();
    result.tally = runLoad(clients, makeUser, window);
    result.seconds = window.seconds();
    result.serverCpuMs = childCpuMs(kServerProgram) - serverBefore;
    result.benchCpuMs = ownCpuMs() - benchBefore;
    return result;
}

QString latencies(const QList<double>& samples) {
    return csa::bench::milliseconds(percentile(samples, 0.5)) + QStringLiteral(" / ") +
           csa::bench::milliseconds(percentile(samples, 0.99));
}

// The goals the server's measure misses, or "met".
QString goals(const Measure& server, const Measure& direct, int clients) {
    QStringList missed;
    if (server.cyclesPerSecond() < kGoalThroughputShare * direct.cyclesPerSecond())
        missed.append(QStringLiteral("throughput"));
    if (clients == kGoalP99Clients) {
        for (int kind = 0; kind < kCallKinds; ++kind) {
            if (percentile(server.tally.latencyMs[std::size_t(kind)], 0.99) >= kGoalP99Ms)
                missed.append(QStringLiteral("p99 ") + QLatin1String(kCallNames[std::size_t(kind)]));
        }
    }
    if (server.tally.errors > 0)
        missed.append(QStringLiteral("errors"));
    if (server.check.lost + server.check.extra > 0)
        missed.append(QStringLiteral("lost updates"));
    return missed.isEmpty() ? QStringLiteral("met")
                            : QStringLiteral("missed: ") + missed.join(QStringLiteral(", "));
}

QStringList tableRow(const QString& backend, int clients, const QString& side, const Measure& measured,
                     const QString& check, const QString& cpu, const QString& ratio, const QString& verdict) {
    QStringList cells{backend, QString::number(clients), side,
                      QString::number(measured.cyclesPerSecond(), 'f', 1),
                      QString::number(double(measured.tally.calls()) / measured.seconds, 'f', 0)};
    for (const QList<double>& samples : measured.tally.latencyMs)
        cells.append(latencies(samples));
    cells << QString::number(measured.tally.conflicts) << QString::number(measured.tally.errors) << check
          << cpu << ratio << verdict;
    return cells;
}

QStringList tableHeaders() {
    QStringList headers{QStringLiteral("backend"), QStringLiteral("clients"), QStringLiteral("run"),
                        QStringLiteral("cycles/s"), QStringLiteral("calls/s")};
    for (const char* name : kCallNames)
        headers.append(QLatin1String(name) + QStringLiteral(" p50 / p99 ms"));
    headers << QStringLiteral("conflicts") << QStringLiteral("errors")
            << QStringLiteral("lost / acknowledged") << QStringLiteral("CPU ms per cycle")
            << QStringLiteral("cycles vs direct") << QStringLiteral("goals");
    return headers;
}

QString cpuPerCycle(const Measure& measured, double ms) {
    return QString::number(measured.cpuPerCycle(ms), 'f', 1);
}

// The server's measure and the reference's for one number of clients: two rows of the table, and notes.
void measureClients(const AuditDatabase& database, const ServerTarget& serverTarget, int clients,
                    const Options& options, csa::bench::ResultTable& table, QStringList& notes) {
    const QString name = csa::serverdb::backendName(database.settings().backend);
    ServerTarget served{serverTarget};
    served.plan.load = QStringLiteral("%1/%2/csa-server").arg(name).arg(clients);
    DirectTarget direct{database.settings(), serverTarget.plan};
    direct.plan.load = QStringLiteral("%1/%2/direct").arg(name).arg(clients);

    const StoredAudits before = readStoredAudits(database.settings());
    Measure server =
        measure(clients, options, [&](int i) { return std::make_unique<ServerUser>(served, i); });
    server.check = checkUpdates(before, readStoredAudits(database.settings()), server.tally.acknowledged,
                                served.plan.auditor);
    const Measure reference =
        measure(clients, options, [&](int i) { return std::make_unique<DirectUser>(direct, i); });

    table.addRow(tableRow(
        name, clients, QStringLiteral("csa-server"), server,
        QStringLiteral("%1 / %2").arg(server.check.lost + server.check.extra).arg(server.check.acknowledged),
        QStringLiteral("%1 server + %2 clients")
            .arg(cpuPerCycle(server, server.serverCpuMs), cpuPerCycle(server, server.benchCpuMs)),
        csa::bench::ratio(server.cyclesPerSecond(), reference.cyclesPerSecond()),
        goals(server, reference, clients)));
    table.addRow(tableRow(name, clients, QStringLiteral("direct"), reference, QStringLiteral("-"),
                          cpuPerCycle(reference, reference.benchCpuMs) + QStringLiteral(" bench"),
                          QStringLiteral("-"), QString()));
    const qsizetype lists = server.tally.latencyMs[std::size_t(CallKind::List)].size();
    notes.append(QStringLiteral("%1, %2 clients: %3 CSAs per list on average")
                     .arg(name)
                     .arg(clients)
                     .arg(lists ? server.tally.listedRows / lists : 0));
    for (const QString& problem :
         {server.tally.firstError, server.check.firstProblem, reference.tally.firstError}) {
        if (!problem.isEmpty())
            notes.append(QStringLiteral("%1, %2 clients: %3").arg(name).arg(clients).arg(problem));
    }
}

void measureBackend(csa::serverdb::Backend backend, const Options& options, csa::bench::ResultTable& table,
                    QStringList& notes, QTextStream& log) {
    const int maxClients = *std::max_element(options.clients.cbegin(), options.clients.cend());
    const AuditDatabase database(backend, options.size, options.dataDir, maxClients + kSpareConnections, log);
    // Every client signs on from the loopback address at the same moment.
    const csa::bench::ServerProcess server(database.settings(),
                                           database.folder() + QStringLiteral("/server.log"),
                                           {{QStringLiteral("max_unsigned_per_address"), maxClients}});
    const ServerTarget target{
        server.port(), database.password(), {database.months(), database.auditor(), {}}};
    for (const int clients : options.clients) {
        log << csa::serverdb::backendName(backend) << ", " << clients << " clients..." << Qt::endl;
        measureClients(database, target, clients, options, table, notes);
    }
}

Options readOptions(const QCoreApplication& app) {
    const Options defaults;
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("size"), QStringLiteral("CSAs in the seeded database."),
                      QStringLiteral("n"), QString::number(defaults.size)});
    parser.addOption({QStringLiteral("clients"), QStringLiteral("Numbers of simultaneous clients."),
                      QStringLiteral("list"), QStringLiteral("16,64,256")});
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("Measured seconds of each load."),
                      QStringLiteral("s"), QString::number(defaults.seconds)});
    parser.addOption({QStringLiteral("warmup"), QStringLiteral("Seconds of each load before measuring."),
                      QStringLiteral("s"), QString::number(defaults.warmupSeconds)});
    parser.addOption({QStringLiteral("backends"), QStringLiteral("sqlite, postgresql."),
                      QStringLiteral("list"), QStringLiteral("sqlite,postgresql")});
    parser.addOption({QStringLiteral("data-dir"), QStringLiteral("Where the seeded databases are kept."),
                      QStringLiteral("folder"), defaults.dataDir});
    parser.process(app);
    Options options;
    options.size = positiveNumbers(parser.value(QStringLiteral("size"))).first();
    options.clients = positiveNumbers(parser.value(QStringLiteral("clients")));
    options.seconds = positiveNumbers(parser.value(QStringLiteral("seconds"))).first();
    options.warmupSeconds = parser.value(QStringLiteral("warmup")).toInt();
    options.backends = backendList(parser.value(QStringLiteral("backends")));
    options.dataDir = parser.value(QStringLiteral("data-dir"));
    return options;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream log(stderr);
    try {
        const Options options = readOptions(app);
        csa::bench::ResultTable table(tableHeaders());
        QStringList notes;
        for (const csa::serverdb::Backend backend : options.backends)
            measureBackend(backend, options, table, notes, log);
        out << "bench_server_load: " << options.size << " CSAs, " << options.seconds << " s measured after "
            << options.warmupSeconds << " s per load; " << csa::bench::machineDescription() << "\n\n"
            << table.text() << '\n';
        for (const QString& note : notes)
            out << "- " << note << '\n';
        out << "\nGoals: csa-server at least " << kGoalThroughputShare
            << " x the direct cycles per second, p99 of "
            << "every call under " << kGoalP99Ms << " ms at " << kGoalP99Clients
            << " clients, no error and no lost update at any load." << Qt::endl;
    } catch (const std::exception& error) {
        log << "bench_server_load: " << error.what() << Qt::endl;
        return 1;
    }
    return 0;
}

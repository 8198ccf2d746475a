/*
 * Loads the server and then the database itself with the same number of users, and turns both
 * measures into a text table with goals and notes. For each backend, one database and one server
 * process are set up and used for every client count in turn. The database keeps the writes of
 * earlier loads, so the stored audits are read again around each server run. Results reach the
 * output stream only after all backends are measured; until then progress goes to the log.
 */
#include "closed_loop.h"

#include "audit_database.h"
#include "direct_user.h"
#include "load_measure.h"
#include "machine.h"
#include "result_table.h"
#include "server_process.h"
#include "server_user.h"

#include <QTextStream>

namespace {

constexpr double kGoalThroughputShare = 0.5; // of the direct reference's cycles per second
constexpr double kGoalP99Ms = 50;
constexpr int kGoalP99Clients = 64;
constexpr int kSpareConnections = 16; // the benchmark's own, beyond one per client

// The quantiles are in the order the column headings promise, p50 before p99.
QString latencies(const QList<double>& samples) {
    return latencyText(samples, {0.5, 0.99});
}

// The goals the server's measure misses, or "met".
QString goals(const Measure& server, const Measure& direct, int clients) {
    QStringList missed;
    // A share of exactly one half still meets the goal: with 200 direct cycles per second, a
    // server at 100 passes and one at 99.9 misses.
    if (server.cyclesPerSecond() < kGoalThroughputShare * direct.cyclesPerSecond())
        missed.append(QStringLiteral("throughput"));
    // Latency is judged at this one load only, so a run without 64 clients can be "met" with its
    // p99 never looked at.
    if (clients == kGoalP99Clients) {
        for (int kind = 0; kind < kCallKinds; ++kind) {
            // A call kind without a p99 value counts as missed, and so does a p99 of exactly 50
            // ms. The kind also indexes kCallNames, so both must keep the same order.
            const std::optional<double> ms = p99(server.tally, CallKind(kind));
            if (!ms || *ms >= kGoalP99Ms)
                missed.append(QStringLiteral("p99 ") + QLatin1String(kCallNames[std::size_t(kind)]));
        }
    }
    if (server.tally.errors > 0)
        missed.append(QStringLiteral("errors"));
    // Updates that were lost and updates that nobody acknowledged count alike; one of either
    // misses the goal.
    if (server.check.lost + server.check.extra > 0)
        missed.append(QStringLiteral("lost updates"));
    return missed.isEmpty() ? QStringLiteral("met")
                            : QStringLiteral("missed: ") + missed.join(QStringLiteral(", "));
}

// The cells must follow tableHeaders one for one: five fixed cells, one for each call kind, then
// six more. A column added here needs its heading at the same place there.
QStringList tableRow(const QString& backend, int clients, const QString& side, const Measure& measured,
                     const QString& check, const QString& cpu, const QString& ratio, const QString& verdict) {
    QStringList cells{backend, QString::number(clients), side,
                      QString::number(measured.cyclesPerSecond(), 'f', 1),
                      QString::number(measured.callsPerSecond(), 'f', 0)};
    for (const QList<double>& samples : measured.tally.latencyMs)
        cells.append(latencies(samples));
    cells << QString::number(measured.tally.conflicts) << QString::number(measured.tally.errors) << check
          << cpu << ratio << verdict;
    return cells;
}

QStringList tableHeaders() {
    QStringList headers{QStringLiteral("backend"), QStringLiteral("clients"), QStringLiteral("run"),
                        QStringLiteral("cycles/s"), QStringLiteral("calls/s")};
    // Takes the call names in their own order, which has to be the order of latencyMs in the
    // tally, since tableRow walks that list without looking at names.
    for (const char* name : kCallNames)
        headers.append(QLatin1String(name) + QStringLiteral(" p50 / p99 ms"));
    headers << QStringLiteral("conflicts") << QStringLiteral("errors")
            << QStringLiteral("lost / acknowledged") << QStringLiteral("CPU ms per cycle")
            << QStringLiteral("cycles vs direct") << QStringLiteral("goals");
    return headers;
}

// Takes the CPU total as an argument because a server run has two of them, the server's and the
// benchmark's, both spread over the same cycles.
QString cpuPerCycle(const Measure& measured, double ms) {
    return QString::number(measured.cpuPerCycle(ms), 'f', 1);
}

// The server's measure and the reference's for one number of clients: two rows of the table, and notes.
void measureClients(const AuditDatabase& database, const ServerTarget& serverTarget, int clients,
                    const ServerLoadOptions& options, csa::bench::ResultTable& table, QStringList& notes) {
    const QString name = csa::serverdb::backendName(database.settings().backend);
    // Both targets are copies that differ from the shared one in their load text, which names
    // backend, client count and side, for example ending in "/64/direct".
    ServerTarget served{serverTarget};
    served.plan.load = QStringLiteral("%1/%2/csa-server").arg(name).arg(clients);
    DirectTarget direct{database.settings(), serverTarget.plan};
    direct.plan.load = QStringLiteral("%1/%2/direct").arg(name).arg(clients);

    // The snapshot is taken anew for each load, because earlier loads have already changed audits
    // in this database.
    const StoredAudits before = readStoredAudits(database.settings());
    Measure server = measure(clients, options.warmupSeconds, options.seconds,
                             [&](int i) { return std::make_unique<ServerUser>(served, i); });
    // The second snapshot must come before the direct run, which commits audits to the same
    // database; read later, it would mix those writes with the ones the server acknowledged.
    server.check = checkUpdates(before, readStoredAudits(database.settings()), server.tally.acknowledged,
                                served.plan.auditor);
    const Measure reference = measure(clients, options.warmupSeconds, options.seconds,
                                      [&](int i) { return std::make_unique<DirectUser>(direct, i); });

    table.addRow(tableRow(
        name, clients, QStringLiteral("csa-server"), server,
        QStringLiteral("%1 / %2").arg(server.check.lost + server.check.extra).arg(server.check.acknowledged),
        QStringLiteral("%1 server + %2 clients")
            .arg(cpuPerCycle(server, server.serverCpuMs), cpuPerCycle(server, server.benchCpuMs)),
        csa::bench::ratio(server.cyclesPerSecond(), reference.cyclesPerSecond()),
        goals(server, reference, clients)));
    // The direct run is the yardstick, so it has no ratio and no goals, and its writes are not
    // checked against the stored audits.
    table.addRow(tableRow(name, clients, QStringLiteral("direct"), reference, QStringLiteral("-"),
                          cpuPerCycle(reference, reference.benchCpuMs) + QStringLiteral(" bench"),
                          QStringLiteral("-"), QString()));
    // Each latency sample of the list call stands for one measured list, so the sample count is
    // the divisor for the average; without samples the note shows 0.
    const qsizetype lists = server.tally.latencyMs[std::size_t(CallKind::List)].size();
    notes.append(QStringLiteral("%1, %2 clients: %3 CSAs per list on average")
                     .arg(name)
                     .arg(clients)
                     .arg(lists ? server.tally.listedRows / lists : 0));
    // Only the first problem of each source is reported; empty texts mean there was none.
    for (const QString& problem :
         {server.tally.firstError, server.check.firstProblem, reference.tally.firstError}) {
        if (!problem.isEmpty())
            notes.append(QStringLiteral("%1, %2 clients: %3").arg(name).arg(clients).arg(problem));
    }
}

void measureBackend(csa::serverdb::Backend backend, const ServerLoadOptions& options,
                    csa::bench::ResultTable& table, QStringList& notes, QTextStream& log) {
    // The largest load sizes everything once for the whole backend: loads of 8 and 64 clients give
    // 64 + 16 = 80 connections. The list of client counts must not be empty, since the result of
    // max_element is dereferenced.
    const int maxClients = *std::max_element(options.clients.cbegin(), options.clients.cend());
    const AuditDatabase database(backend, options.size, options.dataDir, maxClients + kSpareConnections, log);
    // Every client signs on from the loopback address at the same moment.
    const csa::bench::ServerProcess server(
        database.settings(), database.folder() + QStringLiteral("/server.log"),
        {{QStringLiteral("max_unsigned_per_address"), maxClients}}, options.port);
    const ServerTarget target{
        server.port(), database.password(), {database.months(), database.auditor(), {}}};
    for (const int clients : options.clients) {
        log << csa::serverdb::backendName(backend) << ", " << clients << " clients..." << Qt::endl;
        measureClients(database, target, clients, options, table, notes);
    }
}

} // namespace

void runClosedLoop(const ServerLoadOptions& options, QTextStream& out, QTextStream& log) {
    csa::bench::ResultTable table(tableHeaders());
    QStringList notes;
    for (const csa::serverdb::Backend backend : options.backends)
        measureBackend(backend, options, table, notes, log);
    // The table is printed here in one piece, so its text covers the rows of all backends
    // together.
    out << "bench_server_load, closed loop: " << options.size << " CSAs, " << options.seconds
        << " s measured after " << options.warmupSeconds << " s per load; "
        << csa::bench::machineDescription() << "\n\n"
        << table.text() << '\n';
    for (const QString& note : notes)
        out << "- " << note << '\n';
    out << "\nGoals: csa-server at least " << kGoalThroughputShare
        << " x the direct cycles per second, p99 of "
        << "every call under " << kGoalP99Ms << " ms at " << kGoalP99Clients
        << " clients, no error and no lost update at any load." << Qt::endl;
}

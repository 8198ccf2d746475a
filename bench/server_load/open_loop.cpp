/*
 * Runs the open-loop benchmark for each backend asked. A backend gets a database and a server, one
 * load per number of auditors at pace 1, and then a series of loads at rising pace for one fixed
 * number of auditors. The stored audits are read before and after each load, and the acknowledged
 * verdicts are checked against them. Rows gather in two tables, and the report is written once all
 * backends are done.
 */
#include "open_loop.h"

#include "audit_database.h"
#include "csa/net/remote_server.h"
#include "load_measure.h"
#include "machine.h"
#include "open_auditor.h"
#include "result_table.h"
#include "server_process.h"

#include <QTextStream>
#include <sys/resource.h>

namespace {

constexpr double kListBoundMs = 200; // p99 of the month's list
constexpr double kCsaBoundMs = 50;   // p99 of every call about one CSA
// Only printed in the report; no bound is tested against it.
constexpr int kGoalAuditors = 256;
constexpr int kSpareConnections = 16; // the benchmark's own, beyond the server's workers

double boundMs(CallKind kind) {
    return kind == CallKind::List ? kListBoundMs : kCsaBoundMs;
}

// The bounds a load breaks: the p99 of a call kind at or over its bound (or without samples), an error, a
// lost update. Empty when it holds them all.
QStringList brokenBounds(const Measure& measured) {
    QStringList broken;
    for (int kind = 0; kind < kCallKinds; ++kind) {
        const std::optional<double> ms = p99(measured.tally, CallKind(kind));
        // The bound itself is already too slow: a list p99 of exactly 200 ms breaks it.
        if (!ms || *ms >= boundMs(CallKind(kind)))
            broken.append(QStringLiteral("p99 ") + QLatin1String(kCallNames[std::size_t(kind)]));
    }
    if (measured.tally.errors > 0)
        broken.append(QStringLiteral("errors"));
    // Updates counted as extra break the bound just as lost ones do, and both go by the one name.
    if (measured.check.lost + measured.check.extra > 0)
        broken.append(QStringLiteral("lost updates"));
    return broken;
}

QString boundsText(const QStringList& broken) {
    return broken.isEmpty() ? QStringLiteral("held")
                            : QStringLiteral("broken: ") + broken.join(QStringLiteral(", "));
}

QStringList tableHeaders() {
    QStringList headers{QStringLiteral("backend"), QStringLiteral("auditors"), QStringLiteral("pace"),
                        QStringLiteral("calls/s"), QStringLiteral("verdicts/s")};
    // Headers follow kCallNames while tableRow() walks latencyMs, so both arrays must keep the
    // order of CallKind or the columns get the wrong titles.
    for (const char* name : kCallNames)
        headers.append(QLatin1String(name) + QStringLiteral(" p50 / p99 / p99.9 ms"));
    headers << QStringLiteral("lists measured") << QStringLiteral("conflicts") << QStringLiteral("errors")
            << QStringLiteral("lost / acknowledged") << QStringLiteral("server CPU ms per call")
            << QStringLiteral("bounds");
    return headers;
}

QStringList tableRow(const QString& backend, int auditors, double pace, const Measure& measured) {
    const LoadTally& tally = measured.tally;
    // The cells must stay in the order of tableHeaders(). Verdicts per second are the post samples
    // kept over the window's length: 1200 posts in 60 s give 20.0.
    QStringList cells{
        backend, QString::number(auditors), QString::number(pace),
        QString::number(measured.callsPerSecond(), 'f', 1),
        QString::number(double(tally.latencyMs[std::size_t(CallKind::Post)].size()) / measured.seconds, 'f',
                        1)};
    for (const QList<double>& samples : tally.latencyMs)
        cells.append(latencyText(samples, {0.5, 0.99, 0.999}));
    cells << QString::number(tally.latencyMs[std::size_t(CallKind::List)].size())
          << QString::number(tally.conflicts) << QString::number(tally.errors)
          << QStringLiteral("%1 / %2")
                 .arg(measured.check.lost + measured.check.extra)
                 .arg(measured.check.acknowledged)
          << QString::number(measured.cpuPerCall(measured.serverCpuMs), 'f', 2)
          << boundsText(brokenBounds(measured));
    return cells;
}

// One backend's database and server, kept for all of its loads, with the notes on problems those
// loads gave. The order of the members matters: the server is built from the database's settings
// and folder, and destruction in reverse order removes the server object first. The options and
// the log are held by reference and must outlive the object.
class OpenBackend {
public:
    // With 256 as the largest number of auditors, the limits are 256 unsigned connections per
    // address and 2 * 256 + 16 = 528 connections in all, half of which is 264.
    OpenBackend(csa::serverdb::Backend backend, const ServerLoadOptions& options, QTextStream& log)
        : m_options(options)
        , m_log(log)
        , m_database(backend, options.size, options.dataDir,
                     csa::ServerOptions::defaultWorkers() + kSpareConnections, log)
        // Every auditor signs on from the loopback address, all within the first seconds: the share of the
        // connections not signed on yet (half the capacity) holds them all.
        , m_server(m_database.settings(), m_database.folder() + QStringLiteral("/server.log"),
                   {{QStringLiteral("max_unsigned_per_address"), mostAuditors(options)},
                    {QStringLiteral("max_connections"), 2 * mostAuditors(options) + kSpareConnections}},
                   options.port)
        , m_name(csa::serverdb::backendName(backend)) {}

    // Runs one load and checks its updates. The stored audits are read before any user connects
    // and again after measure() has joined the user threads, so the comparison covers the warm-up
    // too, as the acknowledged verdicts do. Loads share the database, so each needs a "before"
    // state of its own.
    Measure run(int auditors, double pace) {
        m_log << m_name << ", open loop, " << auditors << " auditors at pace " << pace << "..." << Qt::endl;
        ServerTarget target{
            m_server.port(), m_database.password(), {m_database.months(), m_database.auditor(), {}}};
        // For 256 auditors at pace 2 the label ends in "/open/256/x2".
        target.plan.load = QStringLiteral("%1/open/%2/x%3").arg(m_name).arg(auditors).arg(pace);
        ThinkTimes times;
        times.pace = pace;
        // Replaces the default spread, so that the first lists fall due across the warm-up and
        // every schedule has begun by the time measuring starts.
        times.startSpreadS = m_options.warmupSeconds;
        const StoredAudits before = readStoredAudits(m_database.settings());
        // The factory runs on several user threads at once and only reads target and times.
        // Capturing them by reference works because measure() returns after those threads have
        // ended.
        Measure measured = measure(auditors, m_options.warmupSeconds, m_options.seconds,
                                   [&](int i) { return std::make_unique<OpenAuditor>(target, i, times); });
        measured.check = checkUpdates(before, readStoredAudits(m_database.settings()),
                                      measured.tally.acknowledged, target.plan.auditor);
        // Each text is only the first of its kind, so a load adds at most two notes.
        for (const QString& problem : {measured.tally.firstError, measured.check.firstProblem}) {
            if (!problem.isEmpty())
                m_notes.append(QStringLiteral("%1, %2 auditors at pace %3: %4")
                                   .arg(m_name)
                                   .arg(auditors)
                                   .arg(pace)
                                   .arg(problem));
        }
        return measured;
    }

    const QString& name() const { return m_name; }
    const QStringList& notes() const { return m_notes; }

private:
    // The server's limits are fixed before the first load, so they are sized for the largest one,
    // stepped or not. The list of clients must not be empty, as the result of max_element is
    // dereferenced.
    static int mostAuditors(const ServerLoadOptions& options) {
        return std::max(*std::max_element(options.clients.cbegin(), options.clients.cend()),
                        options.stepClients);
    }

    const ServerLoadOptions& m_options;
    QTextStream& m_log;
    const AuditDatabase m_database;
    const csa::bench::ServerProcess m_server;
    QString m_name;
    QStringList m_notes;
};

// The pace of the stepped auditors doubled from 1 (measured already when `atPaceOne` is given) until a
// bound breaks or the pace passes the most asked: one row each, and the highest that held.
QString stepPace(OpenBackend& backend, const ServerLoadOptions& options, std::optional<Measure> atPaceOne,
                 csa::bench::ResultTable& table) {
    // Stays "none" when pace 1 already breaks a bound.
    QString held = QStringLiteral("none");
    // With a maxPace of 10 the paces are 1, 2, 4 and 8; 16 ends the loop.
    for (double pace = 1; pace <= options.maxPace; pace *= 2) {
        // Comparing with 1 is exact, since the pace starts there and is only doubled.
        const Measure measured = pace == 1 && atPaceOne ? *atPaceOne : backend.run(options.stepClients, pace);
        // Added before the bounds are tested, so that the pace that breaks one shows in the table
        // as well.
        table.addRow(tableRow(backend.name(), options.stepClients, pace, measured));
        const QStringList broken = brokenBounds(measured);
        if (!broken.isEmpty())
            return QStringLiteral("%1, %2 auditors: highest pace held %3; at pace %4 (%5 calls/s) %6")
                .arg(backend.name())
                .arg(options.stepClients)
                .arg(held)
                .arg(pace)
                .arg(measured.callsPerSecond(), 0, 'f', 0)
                .arg(boundsText(broken));
        held = QStringLiteral("%1 (%2 calls/s)").arg(pace).arg(measured.callsPerSecond(), 0, 'f', 0);
    }
    // Reached only when no pace broke a bound. With a maxPace of 10 the text says up to 10, and
    // the last pace held is 8.
    return QStringLiteral("%1, %2 auditors: every pace up to %3 held, the last at %4")
        .arg(backend.name())
        .arg(options.stepClients)
        .arg(options.maxPace)
        .arg(held);
}

// One descriptor per auditor's connection: the soft limit of open files raised to the hard one.
void raiseOpenFilesLimit() {
    rlimit files{};
    // Raising the soft limit as far as the hard one needs no privilege. If either call fails, the
    // run goes on with the limit it has.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
}

} // namespace

void runOpenLoop(const ServerLoadOptions& options, QTextStream& out, QTextStream& log) {
    // Comes before the first backend is built: the auditors' sockets open in this process, and a
    // child process inherits the limits in force when it starts.
    raiseOpenFilesLimit();
    csa::bench::ResultTable loads(tableHeaders());
    csa::bench::ResultTable steps(tableHeaders());
    QStringList notes;
    QStringList highest;
    for (const csa::serverdb::Backend backend : options.backends) {
        // Lives for one pass of the loop, so one backend's server and database objects are gone
        // before the next backend's are built.
        OpenBackend served(backend, options, log);
        std::optional<Measure> stepped;
        for (const int auditors : options.clients) {
            const Measure measured = served.run(auditors, 1);
            loads.addRow(tableRow(served.name(), auditors, 1, measured));
            // Kept so that stepPace() need not repeat this load. When stepClients is not among the
            // numbers of auditors, the optional stays empty and stepPace() measures pace 1 itself.
            if (auditors == options.stepClients)
                stepped = measured;
        }
        // A stepClients of 0 skips the stepping, and the same test below leaves its table out of
        // the report.
        if (options.stepClients > 0)
            highest.append(stepPace(served, options, stepped, steps));
        notes += served.notes();
    }
    // The defaults serve for the text because run() changes only the pace and the start spread,
    // and the spread is described there as the warm-up.
    const ThinkTimes times;
    out << "bench_server_load, open loop: " << options.size << " CSAs, " << options.seconds
        << " s measured after " << options.warmupSeconds << " s per load; "
        << csa::bench::machineDescription() << "\n\n"
        << "Think times at pace 1, exponential: " << times.choosingMeanS
        << " s mean to the next CSA's detail, " << times.reviewingMeanS
        << " s mean to its verdict; after a verdict a new month's list " << times.relistShare * 100
        << " % of the time; the first list at a time drawn evenly within the warm-up. "
        << "Pace p divides every pause by p.\n\n"
        << loads.text() << '\n';
    if (options.stepClients > 0)
        out << "Pace stepped up:\n\n" << steps.text() << '\n';
    for (const QString& line : highest + notes)
        out << "- " << line << '\n';
    out << "\nBounds: p99 of GetServPres under " << kListBoundMs << " ms, of every call about one CSA under "
        << kCsaBoundMs << " ms, no error and no lost update; goals at " << kGoalAuditors
        << " auditors at pace 1." << Qt::endl;
}

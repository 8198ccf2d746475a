// The soak: first a burst of B connections that come at once and go, to see the server's memory come
// back; then A auditors for M minutes against one child csa-server on loopback, on SQLite and on
// PostgreSQL, each running the audit cycle of bench_server_load as fast as the server answers, beside S
// idle strangers that never sign on (opened again as soon as the server drops them) and a client that
// sends garbage. Prints, per backend, the calls, errors and lost updates of the auditors, what the
// strangers and the garbage met, and the server's threads, descriptors and resident memory over time.
// `--help` lists the options.
#include "audit_database.h"
#include "audit_options.h"
#include "bench_command_line.h"
#include "csa/data/errors.h"
#include "csa/net/remote_server.h"
#include "garbage_client.h"
#include "idle_strangers.h"
#include "machine.h"
#include "result_table.h"
#include "server_process.h"
#include "server_sampler.h"
#include "server_user.h"
#include "update_check.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QThread>

namespace {

constexpr int kSampleEveryMs = 10000;
constexpr int kSpareConnections = 16; // the benchmark's own, beyond the server's workers
// After the load: long enough for the server's look at its connections (every 10 s) to give the memory
// of the strangers back.
constexpr int kSettleMs = 25000;
const std::vector<QString> kStrangerHosts{QStringLiteral("127.0.0.2"), QStringLiteral("127.0.0.3"),
                                          QStringLiteral("127.0.0.4"), QStringLiteral("127.0.0.5")};
const QString kGarbageHost = QStringLiteral("127.0.0.9");
const std::vector<QString> kBurstHosts{QStringLiteral("127.0.1.1"), QStringLiteral("127.0.1.2"),
                                       QStringLiteral("127.0.1.3"), QStringLiteral("127.0.1.4"),
                                       QStringLiteral("127.0.1.5"), QStringLiteral("127.0.1.6"),
                                       QStringLiteral("127.0.1.7"), QStringLiteral("127.0.1.8")};
constexpr int kBurstOpenMs = 30000;

struct Options {
    int auditors = 256;
    int minutes = 10;
    int strangers = 1000;
    int burst = 4000;
    int size = 40000;
    QList<csa::serverdb::Backend> backends{csa::serverdb::Backend::Sqlite,
                                           csa::serverdb::Backend::Postgresql};
    QString dataDir = QStringLiteral("/tmp/csa-srvbench");
    quint16 port = 0; // of the child csa-server; 0: a free one
};

// The server before a burst of connections, with them, and once they have gone.
struct Burst {
    int connections = 0;
    ServerSample before;
    ServerSample with;
    ServerSample after;
};

struct SoakResult {
    QString backend;
    Burst burst;
    LoadTally tally;
    UpdateCheck check;
    QList<ServerSample> samples; // during the load, its end last
    ServerSample settled;        // after the load, once the strangers and the garbage have gone
    qint64 strangersReopened = 0;
    int strangersHeld = 0; // at the end of the load
    qint64 garbageConnections = 0;
    qint64 garbageHungUp = 0;
    qint64 garbageKeptOpen = 0;
    double seconds = 0;
};

QString mib(qint64 kib) {
    return QString::number(double(kib) / 1024.0, 'f', 0);
}

template <typename Value> Value peak(const QList<ServerSample>& samples, Value ServerSample::*field) {
    Value most = 0;
    for (const ServerSample& sample : samples)
        most = qMax(most, sample.*field);
    return most;
}

Burst burst(quint16 port, int connections, ServerSampler& sampler) {
    Burst result;
    result.before = sampler.now();
    {
        IdleStrangers arrivals(port, connections, kBurstHosts);
        for (int waited = 0; waited < kBurstOpenMs; waited += 100) {
            result.with = sampler.now();
            if (result.with.descriptors - result.before.descriptors >= connections)
                break; // the server holds them all
            QThread::msleep(100);
        }
        result.connections = result.with.descriptors - result.before.descriptors;
    }
    QThread::msleep(kSettleMs);
    result.after = sampler.now();
    return result;
}

SoakResult soak(csa::serverdb::Backend backend, const Options& options, QTextStream& log) {
    const int workers = csa::ServerOptions::defaultWorkers();
    const AuditDatabase database(backend, options.size, options.dataDir, workers + kSpareConnections, log);
    // The auditors all sign on from the loopback address at the same moment; each stranger host, and each
    // host of the burst, keeps a share of its connections below that limit.
    const csa::bench::ServerProcess server(
        database.settings(), database.folder() + QStringLiteral("/server.log"),
        {{QStringLiteral("max_unsigned_per_address"),
          std::max({options.auditors, options.strangers, int(options.burst / kBurstHosts.size()) + 1})}},
        options.port);
    ServerTarget target{server.port(), database.password(), {database.months(), database.auditor(), {}}};
    target.plan.load = QStringLiteral("soak/%1").arg(csa::serverdb::backendName(backend));

    SoakResult result;
    result.backend = csa::serverdb::backendName(backend);
    const StoredAudits before = readStoredAudits(database.settings());
    ServerSampler sampler(server.processId(), server.logFile(), database.auditor(), kSampleEveryMs);
    log << result.backend << ": a burst of " << options.burst << " connections..." << Qt::endl;
    result.burst = burst(server.port(), options.burst, sampler);
    {
        IdleStrangers strangers(server.port(), options.strangers, kStrangerHosts);
        GarbageClient garbage(server.port(), kGarbageHost);
        log << result.backend << ": " << options.auditors << " auditors for " << options.minutes << " min..."
            << Qt::endl;
        LoadWindow window(0, options.minutes * 60 * 1000);
        result.tally = runLoad(
            options.auditors, [&](int i) { return std::make_unique<ServerUser>(target, i); }, window);
        result.seconds = window.seconds();
        const ServerSample atEnd = sampler.now();
        for (const ServerSample& sample : sampler.samples()) {
            if (sample.seconds < atEnd.seconds)
                result.samples.append(sample);
        }
        result.samples.append(atEnd);
        result.strangersHeld = strangers.open();
        result.strangersReopened = strangers.reopened();
        garbage.stop();
        result.garbageConnections = garbage.connections();
        result.garbageHungUp = garbage.hungUp();
        result.garbageKeptOpen = garbage.keptOpen();
    }
    QThread::msleep(kSettleMs);
    result.settled = sampler.now();
    sampler.stop();
    result.check = checkUpdates(before, readStoredAudits(database.settings()), result.tally.acknowledged,
                                database.auditor());
    return result;
}

QStringList summaryRow(const SoakResult& r) {
    const ServerSample& last = r.samples.last();
    return {r.backend,
            QString::number(r.tally.cycles),
            QString::number(last.calls),
            QString::number(double(last.calls) / r.seconds, 'f', 0),
            QString::number(r.tally.errors + last.errors),
            QString::number(r.tally.conflicts),
            QStringLiteral("%1 / %2").arg(r.check.lost + r.check.extra).arg(r.check.acknowledged),
            QStringLiteral("%1 held, %2 reopened").arg(r.strangersHeld).arg(r.strangersReopened),
            QStringLiteral("%1 (%2 hung up on, %3 kept open)")
                .arg(r.garbageConnections)
                .arg(r.garbageHungUp)
                .arg(r.garbageKeptOpen),
            QString::number(peak(r.samples, &ServerSample::threads)),
            QString::number(peak(r.samples, &ServerSample::descriptors)),
            mib(peak(r.samples, &ServerSample::residentKiB)),
            mib(r.settled.residentKiB)};
}

// One row a minute of the load: the auditor's calls in that minute, the most threads, descriptors and
// memory seen; then the server once the load has gone.
QString timeline(const SoakResult& r) {
    csa::bench::ResultTable table({QStringLiteral("minute"), QStringLiteral("calls/s"),
                                   QStringLiteral("errors"), QStringLiteral("threads"),
                                   QStringLiteral("descriptors"), QStringLiteral("resident MiB")});
    qint64 callsBefore = 0;
    qint64 errorsBefore = 0;
    for (int minute = 0;; ++minute) {
        QList<ServerSample> in;
        for (const ServerSample& sample : r.samples) {
            if (sample.seconds >= minute * 60.0 && sample.seconds < (minute + 1) * 60.0)
                in.append(sample);
        }
        if (in.isEmpty())
            break;
        table.addRow({QString::number(minute + 1),
                      QString::number(double(in.last().calls - callsBefore) / 60.0, 'f', 0),
                      QString::number(in.last().errors - errorsBefore),
                      QString::number(peak(in, &ServerSample::threads)),
                      QString::number(peak(in, &ServerSample::descriptors)),
                      mib(peak(in, &ServerSample::residentKiB))});
        callsBefore = in.last().calls;
        errorsBefore = in.last().errors;
    }
    table.addRow({QStringLiteral("after"), QStringLiteral("-"), QStringLiteral("-"),
                  QString::number(r.settled.threads), QString::number(r.settled.descriptors),
                  mib(r.settled.residentKiB)});
    return table.text();
}

Options optionValues(const QCommandLineParser& parser);

Options readOptions() {
    const Options defaults;
    QCommandLineParser parser;
    const auto number = [&parser](const char* name, const char* help, int value) {
        parser.addOption({QString::fromLatin1(name), QString::fromLatin1(help), QStringLiteral("n"),
                          QString::number(value)});
    };
    number("auditors", "Auditors at once.", defaults.auditors);
    number("minutes", "Minutes of load on each backend.", defaults.minutes);
    number("strangers", "Idle connections that never sign on.", defaults.strangers);
    number("burst", "Connections that come at once and go, before the load.", defaults.burst);
    number("size", "CSAs in the seeded database.", defaults.size);
    parser.addOption({QStringLiteral("backends"), QStringLiteral("sqlite, postgresql."),
                      QStringLiteral("list"), QStringLiteral("sqlite,postgresql")});
    csa::bench::addServerOptions(parser, defaults.dataDir);
    csa::bench::processCommandLine(parser);
    return csa::bench::commandLineValues(parser, [&parser] { return optionValues(parser); });
}

Options optionValues(const QCommandLineParser& parser) {
    Options options;
    options.auditors = positiveNumbers(parser.value(QStringLiteral("auditors"))).first();
    options.minutes = positiveNumbers(parser.value(QStringLiteral("minutes"))).first();
    options.strangers = positiveNumbers(parser.value(QStringLiteral("strangers"))).first();
    options.burst = positiveNumbers(parser.value(QStringLiteral("burst"))).first();
    options.size = positiveNumbers(parser.value(QStringLiteral("size"))).first();
    options.backends = backendList(parser.value(QStringLiteral("backends")));
    options.dataDir = csa::bench::dataDir(parser);
    options.port = csa::bench::serverPort(parser);
    return options;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream log(stderr);
    try {
        const Options options = readOptions();
        csa::bench::ResultTable summary(
            {QStringLiteral("backend"), QStringLiteral("cycles"), QStringLiteral("calls"),
             QStringLiteral("calls/s"), QStringLiteral("errors"), QStringLiteral("conflicts"),
             QStringLiteral("lost / acknowledged"), QStringLiteral("strangers"),
             QStringLiteral("garbage connections"), QStringLiteral("peak threads"),
             QStringLiteral("peak descriptors"), QStringLiteral("peak resident MiB"),
             QStringLiteral("resident MiB after")});
        QList<SoakResult> results;
        for (const csa::serverdb::Backend backend : options.backends) {
            results.append(soak(backend, options, log));
            summary.addRow(summaryRow(results.last()));
        }
        out << "bench_soak: " << options.auditors << " auditors for " << options.minutes << " min, "
            << options.strangers << " idle strangers, one garbage client, " << options.size << " CSAs; "
            << csa::bench::machineDescription() << "\n\n"
            << summary.text() << '\n';
        for (const SoakResult& result : results) {
            const Burst& b = result.burst;
            out << result.backend << ": a burst of " << b.connections
                << " connections held at once, resident " << mib(b.before.residentKiB) << " MiB before, "
                << mib(b.with.residentKiB) << " MiB with them (" << b.with.descriptors << " descriptors, "
                << b.with.threads << " threads), " << mib(b.after.residentKiB)
                << " MiB once they had gone.\n\n";
            out << result.backend << ", over time:\n\n" << timeline(result) << '\n';
            for (const QString& problem : {result.tally.firstError, result.check.firstProblem}) {
                if (!problem.isEmpty())
                    out << "- " << result.backend << ": " << problem << '\n';
            }
        }
        out.flush();
    } catch (const std::exception& error) {
        log << "bench_soak: " << error.what() << Qt::endl;
        return 1;
    }
    return 0;
}

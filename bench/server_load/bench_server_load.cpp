// Load on the server: C clients at once, each on its own connection, each browsing like a user: the
// list of a random week of CSAs, then the detail of one of them (shift times, activities, description).
// Prints throughput and latency percentiles per backend and number of clients.
// Usage: bench_server_load [--size 20000] [--clients 1,4,16] [--seconds 5] [--backends sqlite,postgresql]
#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/data/errors.h"
#include "csa/data/packet.h"
#include "csa/net/call.h"
#include "csa/service/module_server.h"
#include "load_client.h"
#include "load_database.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cstdio>

namespace {

constexpr qsizetype kMaxFrameBytes = qsizetype(1) << 30;

struct Latencies {
    QList<double> lists;
    QList<double> details;
    qint64 listedRows = 0;
    QString failure;
};

double percentile(QList<double> values, double share) {
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[qsizetype(share * double(values.size() - 1))];
}

QCborValue day(QDate date) {
    return csa::encodeArgument(csa::wallClock(date));
}

int columnOf(const char* name) {
    const csa::FieldDefs& fields = csa::layouts::cdsServPres();
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name == QLatin1String(name))
            return i;
    }
    throw csa::Error(QStringLiteral("No field %1").arg(QLatin1String(name)));
}

double timed(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// One user: lists of random weeks and the detail of a random CSA of each, until the deadline.
void browse(const LoadDatabase& database, quint16 port, int user, qint64 deadlineMs, Latencies& out) {
    QRandomGenerator random(quint32(1000 + user));
    LoadClient client(port, database.operatorCode(), database.password(), kMaxFrameBytes);
    const qint64 days = std::max<qint64>(1, database.first().daysTo(database.last()) - 6);
    const int key[] = {columnOf("CDEMPRESA"), columnOf("CDFUNC"), columnOf("CDCLIENTE"),
                       columnOf("NRSERVPREST"), columnOf("DTSERVPREST")};
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < deadlineMs) {
        const QDate first = database.first().addDays(qint64(random.bounded(quint64(days))));
        QList<QVariantList> rows;
        out.lists.append(timed([&] {
            const csa::CallReply list =
                client.call(QStringLiteral("GetServPres"),
                            {day(first), day(first.addDays(6)), QString(), QString(), QString(), QString()});
            rows = csa::DataPacket(list.result.toByteArray()).rows();
        }));
        out.listedRows += rows.size();
        if (rows.isEmpty())
            continue;
        const QVariantList& row = rows[qsizetype(random.bounded(quint64(rows.size())))];
        const QString company = row[key[0]].toString();
        const QString employee = row[key[1]].toString();
        const QString clientCode = row[key[2]].toString();
        const QString number = row[key[3]].toString();
        const QCborValue date = csa::encodeArgument(row[key[4]]);
        out.details.append(timed([&] {
            client.call(QStringLiteral("GetHorario"), {company, employee, clientCode, number, date});
            client.call(QStringLiteral("GetAtivCSA"), {company, date, employee, clientCode, number});
            client.call(QStringLiteral("GetDescServPres"), {clientCode, number, date, company, employee});
        }));
    }
}

QString measure(const LoadDatabase& database, quint16 port, int clients, int seconds, int size) {
    QList<Latencies> results(clients);
    QList<QThread*> threads;
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < clients; ++i) {
        threads.append(QThread::create([&, i] {
            try {
                browse(database, port, i, qint64(seconds) * 1000, results[i]);
            } catch (const std::exception& error) {
                results[i].failure = QString::fromUtf8(error.what());
            }
        }));
        threads.last()->start();
    }
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    const double elapsedSeconds = double(wall.elapsed()) / 1000.0;
    Latencies all;
    for (const Latencies& result : results) {
        if (!result.failure.isEmpty())
            throw csa::Error(result.failure);
        all.lists += result.lists;
        all.details += result.details;
        all.listedRows += result.listedRows;
    }
    const auto ms = [](double value) { return QString::number(value, 'f', 1); };
    return QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 |")
        .arg(csa::serverdb::backendName(database.settings().backend))
        .arg(size)
        .arg(clients)
        .arg(QString::number(double(all.lists.size()) / elapsedSeconds, 'f', 1))
        .arg(all.lists.isEmpty() ? 0 : all.listedRows / all.lists.size())
        .arg(ms(percentile(all.lists, 0.5)), ms(percentile(all.lists, 0.95)),
             ms(percentile(all.details, 0.5)), ms(percentile(all.details, 0.95)));
}

QList<int> numbers(const QString& text) {
    QList<int> values;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        values.append(part.trimmed().toInt(&ok));
        if (!ok || values.last() <= 0)
            throw csa::Error(QStringLiteral("Not a positive number: %1").arg(part));
    }
    return values;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("size"), QStringLiteral("CSAs in the database."), QStringLiteral("n"),
                      QStringLiteral("20000")});
    parser.addOption({QStringLiteral("clients"), QStringLiteral("Numbers of simultaneous clients."),
                      QStringLiteral("list"), QStringLiteral("1,4,16")});
    parser.addOption({QStringLiteral("seconds"), QStringLiteral("Duration of each measure."),
                      QStringLiteral("s"), QStringLiteral("5")});
    parser.addOption({QStringLiteral("backends"), QStringLiteral("sqlite, postgresql."),
                      QStringLiteral("list"), QStringLiteral("sqlite,postgresql")});
    parser.process(app);
    QLoggingCategory::setFilterRules(QStringLiteral("csa.service.info=false"));
    try {
        const int size = numbers(parser.value(QStringLiteral("size"))).value(0);
        const int seconds = numbers(parser.value(QStringLiteral("seconds"))).value(0);
        const QList<int> clientCounts = numbers(parser.value(QStringLiteral("clients")));
        std::printf("bench_server_load: %d s per measure, nproc %d, Qt %s\n\n", seconds,
                    QThread::idealThreadCount(), qVersion());
        std::printf("| backend | CSAs | clients | lists/s | CSAs per list | list p50 ms | list p95 ms | "
                    "detail p50 ms "
                    "| detail p95 ms |\n| --- | --- | --- | --- | --- | --- | --- | --- | --- |\n");
        for (const QString& name : parser.value(QStringLiteral("backends")).split(QLatin1Char(','))) {
            const LoadDatabase database(csa::serverdb::backendFromName(name.trimmed()), size);
            csa::service::ServiceSettings settings;
            settings.port = 0;
            settings.maxFrameBytes = kMaxFrameBytes;
            settings.maxConnections = 10000;
            settings.database = database.settings();
            csa::service::ModuleServer server(settings);
            server.listen();
            for (const int clients : clientCounts)
                std::printf("%s\n", qPrintable(measure(database, server.port(), clients, seconds, size)));
            server.stop();
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_server_load: %s\n", error.what());
        return 1;
    }
    return 0;
}

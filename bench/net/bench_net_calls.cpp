// Round trips of the connection layer on loopback: small-call latency, large-packet throughput and many
// clients at once. `--help` lists the options.
#include "bench_command_line.h"
#include "csa/data/errors.h"
#include "csa/net/remote_server.h"
#include "csa/net/session.h"
#include "csa/net/sign_on.h"
#include "csa/net/tnetconnection.h"
#include "percentile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

const QString kModule = QStringLiteral("BENCH");

// Accepts any operator; tokens are random and kept only in memory.
class OpenAuthenticator : public csa::Authenticator {
public:
    std::optional<csa::SignOnGrant> signOn(csa::CallContext&, const QString& operatorCode,
                                           const QString&) override {
        // Two 64-bit numbers in hexadecimal form the token, at most 32 characters. It is built
        // before the lock is taken, so the lock covers only the insertion.
        QRandomGenerator* random = QRandomGenerator::system();
        const QByteArray token =
            QByteArray::number(random->generate64(), 16) + QByteArray::number(random->generate64(), 16);
        const QMutexLocker lock(&m_mutex);
        m_tokens.insert(token, operatorCode);
        return csa::SignOnGrant{operatorCode, token};
    }
    // A token that was never issued, or was signed off, gives nullopt. The operator code is copied
    // into the grant while the lock is held, because the iterator is valid only as long as nobody
    // changes the hash.
    std::optional<csa::SessionGrant> resume(csa::CallContext&, const QByteArray& token) override {
        const QMutexLocker lock(&m_mutex);
        const auto found = m_tokens.constFind(token);
        return found == m_tokens.cend() ? std::nullopt
                                        : std::optional<csa::SessionGrant>(csa::SessionGrant{*found, {}});
    }
    void signOff(csa::CallContext&, const QByteArray& token) override {
        const QMutexLocker lock(&m_mutex);
        m_tokens.remove(token);
    }

private:
    QMutex m_mutex;
    QHash<QByteArray, QString> m_tokens;
};

// "12.3 us", or "-" without samples.
QString microseconds(const QList<double>& samplesUs, double share) {
    const std::optional<double> us = csa::bench::percentile(samplesUs, share);
    return us ? QString::number(*us, 'f', 1) + QStringLiteral(" us") : QStringLiteral("-");
}

struct Options {
    int calls = 5000;
    int packetMiB = 16;
    int clients = 32;
    quint16 port = 0;
};

// toInt leaves ok false for text that is not a number or does not fit an int, and zero is refused
// as well: the values serve as divisors and loop counts in run().
int positive(const QCommandLineParser& parser, const QString& name) {
    bool ok = false;
    const int value = parser.value(name).toInt(&ok);
    if (!ok || value <= 0)
        throw csa::Error(QStringLiteral("--%1: not a positive number: %2").arg(name, parser.value(name)));
    return value;
}

Options readOptions() {
    // These defaults also become the parser's default texts, so an option left out passes through
    // the same check as a typed one.
    const Options defaults;
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Round trips of the connection layer on loopback."));
    parser.addOption({QStringLiteral("calls"), QStringLiteral("Small calls timed one by one."),
                      QStringLiteral("n"), QString::number(defaults.calls)});
    parser.addOption({QStringLiteral("packet-mib"), QStringLiteral("Size of the large packet."),
                      QStringLiteral("MiB"), QString::number(defaults.packetMiB)});
    parser.addOption({QStringLiteral("clients"), QStringLiteral("Clients calling at once."),
                      QStringLiteral("n"), QString::number(defaults.clients)});
    parser.addOption({QStringLiteral("port"),
                      QStringLiteral("Port of the benchmark's server (default: a free one)."),
                      QStringLiteral("port"), QStringLiteral("0")});
    csa::bench::processCommandLine(parser);
    Options options;
    options.calls = positive(parser, QStringLiteral("calls"));
    options.packetMiB = positive(parser, QStringLiteral("packet-mib"));
    options.clients = positive(parser, QStringLiteral("clients"));
    options.port = csa::bench::serverPort(parser);
    return options;
}

// Server and clients share this process, so the figures include the work of both sides. The order
// matters: the methods are registered and the server listens before the session gets its port, and
// signing on needs that port.
int run(const Options& given) {
    const int calls = given.calls;
    const int packetMiB = given.packetMiB;
    const int clients = given.clients;

    csa::ServerOptions options;
    // No failed sign-on is expected here, so there is nothing to slow down.
    options.dispatch.signOnFailureDelayMs = 0;
    csa::RemoteServer server(std::make_shared<OpenAuthenticator>(), options);
    // Does next to nothing, adding one to its argument in place, so that the time measured is that
    // of the trip and not of the method.
    server.addMethod(kModule, QStringLiteral("Ping"), [](csa::CallContext&, QCborArray& in) {
        in[0] = in.at(0).toInteger() + 1;
        return QCborValue(nullptr);
    });
    // The cast comes first, so the product is computed in qsizetype and not in int, which would
    // overflow from 2048 MiB on. The handler below holds a reference to this buffer, so it must
    // live as long as calls can arrive; stop() is called before it goes out of scope.
    const QByteArray packet(qsizetype(packetMiB) * 1024 * 1024, 'p');
    server.addMethod(kModule, QStringLiteral("Packet"),
                     [&packet](csa::CallContext&, QCborArray&) { return QCborValue(packet); });
    server.listen(QHostAddress::LocalHost, given.port);
    csa::currentSession().host = QStringLiteral("127.0.0.1");
    // Asks the server for its port instead of using the option, which may be 0 for one chosen by
    // the system.
    csa::currentSession().port = server.serverPort();

    QElapsedTimer timer;
    timer.start();
    csa::signOn(QStringLiteral("BENCH"), QStringLiteral("-"));
    csa::TNetConnection net(kModule);
    net.open();
    std::printf("sign-on and open: %.2f ms\n", double(timer.nsecsElapsed()) / 1e6);

    QList<double> samplesUs;
    samplesUs.reserve(calls);
    QCborArray ping{0};
    for (int i = 0; i < calls; ++i) {
        // Restarted for each call, and the elapsed time is read before append runs, so storing a
        // sample is not part of any measurement. The connection is already open, so connecting is
        // not counted either.
        timer.restart();
        net.call(QStringLiteral("Ping"), ping);
        samplesUs.append(double(timer.nsecsElapsed()) / 1000.0);
    }
    std::printf("small call (%d): median %s, p99 %s\n", calls, qPrintable(microseconds(samplesUs, 0.5)),
                qPrintable(microseconds(samplesUs, 0.99)));

    QCborArray none;
    const int rounds = 5;
    timer.restart();
    for (int i = 0; i < rounds; ++i)
        net.call(QStringLiteral("Packet"), none);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    // With 16 MiB and 5 rounds taking 0.4 s in all, this prints 80.0 ms each and 200 MiB/s.
    std::printf("%d MiB packet: %.1f ms each, %.0f MiB/s\n", packetMiB, seconds * 1000 / rounds,
                packetMiB * rounds / seconds);

    // Shares the calls out by whole division: 5000 calls over 32 clients make 156 each, 4992 in
    // all, and the rate below is computed from that total. With more clients than calls, each
    // still makes one.
    const int callsEach = std::max(1, calls / clients);
    timer.restart();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([callsEach] {
            // Each thread has a connection of its own and does not open it beforehand, so the cost
            // of connecting falls into the measured time, as does starting the threads.
            csa::TNetConnection client(kModule);
            QCborArray counter{0};
            for (int i = 0; i < callsEach; ++i)
                client.call(QStringLiteral("Ping"), counter);
        });
    }
    // All threads must have ended before the time is read; a std::thread destroyed without a join
    // would also end the program.
    for (std::thread& thread : threads)
        thread.join();
    const double concurrentSeconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("%d clients x %d calls (with connect): %.0f calls/s\n", clients, callsEach,
                clients * callsEach / concurrentSeconds);
    server.stop();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    try {
        return run(readOptions());
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_net_calls: %s\n", error.what());
        return 1;
    }
}

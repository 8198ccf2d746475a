// Round trips of the connection layer on loopback: small-call latency, large-packet throughput and many
// clients at once. Usage: bench_net_calls [calls=5000] [packet MiB=16] [clients=32]
#include "csa/net/remote_server.h"
#include "csa/net/session.h"
#include "csa/net/sign_on.h"
#include "csa/net/tnetconnection.h"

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
        QRandomGenerator* random = QRandomGenerator::system();
        const QByteArray token =
            QByteArray::number(random->generate64(), 16) + QByteArray::number(random->generate64(), 16);
        const QMutexLocker lock(&m_mutex);
        m_tokens.insert(token, operatorCode);
        return csa::SignOnGrant{operatorCode, token};
    }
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

double percentile(std::vector<qint64>& samplesNs, double fraction) {
    std::sort(samplesNs.begin(), samplesNs.end());
    return double(samplesNs[size_t(fraction * double(samplesNs.size() - 1))]) / 1000.0;
}

int argument(const QStringList& args, int index, int fallback) {
    return args.size() > index ? args.at(index).toInt() : fallback;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int calls = argument(args, 1, 5000);
    const int packetMiB = argument(args, 2, 16);
    const int clients = argument(args, 3, 32);

    csa::ServerOptions options;
    options.dispatch.signOnFailureDelayMs = 0;
    csa::RemoteServer server(std::make_shared<OpenAuthenticator>(), options);
    server.addMethod(kModule, QStringLiteral("Ping"), [](csa::CallContext&, QCborArray& in) {
        in[0] = in.at(0).toInteger() + 1;
        return QCborValue(nullptr);
    });
    const QByteArray packet(qsizetype(packetMiB) * 1024 * 1024, 'p');
    server.addMethod(kModule, QStringLiteral("Packet"),
                     [&packet](csa::CallContext&, QCborArray&) { return QCborValue(packet); });
    server.listen(QHostAddress::LocalHost, 0);
    csa::currentSession().host = QStringLiteral("127.0.0.1");
    csa::currentSession().port = server.serverPort();

    QElapsedTimer timer;
    timer.start();
    csa::signOn(QStringLiteral("BENCH"), QStringLiteral("-"));
    csa::TNetConnection net(kModule);
    net.open();
    std::printf("sign-on and open: %.2f ms\n", double(timer.nsecsElapsed()) / 1e6);

    std::vector<qint64> samples;
    samples.reserve(size_t(calls));
    QCborArray ping{0};
    for (int i = 0; i < calls; ++i) {
        timer.restart();
        net.call(QStringLiteral("Ping"), ping);
        samples.push_back(timer.nsecsElapsed());
    }
    std::printf("small call (%d): median %.1f us, p99 %.1f us\n", calls, percentile(samples, 0.5),
                percentile(samples, 0.99));

    QCborArray none;
    const int rounds = 5;
    timer.restart();
    for (int i = 0; i < rounds; ++i)
        net.call(QStringLiteral("Packet"), none);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("%d MiB packet: %.1f ms each, %.0f MiB/s\n", packetMiB, seconds * 1000 / rounds,
                packetMiB * rounds / seconds);

    const int callsEach = std::max(1, calls / clients);
    timer.restart();
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([callsEach] {
            csa::TNetConnection client(kModule);
            QCborArray counter{0};
            for (int i = 0; i < callsEach; ++i)
                client.call(QStringLiteral("Ping"), counter);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    const double concurrentSeconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("%d clients x %d calls (with connect): %.0f calls/s\n", clients, callsEach,
                clients * callsEach / concurrentSeconds);
    server.stop();
    return 0;
}

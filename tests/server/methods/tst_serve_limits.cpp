#include "csa/net/descriptors.h"
#include "csa/serverdb/migrations.h"
#include "csa/serverdb/operators.h"
#include "method_fixture.h"
#include "serve_process.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace methodstest;

namespace {

constexpr int kDescriptorLimit = 1024;
constexpr int kStrangers = 5000;
constexpr int kIoThreads = 2;
constexpr int kWorkers = 8;

// Plain sockets that connect from one address and then send nothing; closed when they go.
class IdleStrangers {
public:
    ~IdleStrangers() {
        for (const int fd : m_fds)
            ::close(fd);
    }

    // Opens one more; false when this process could not.
    bool open(const char* from, quint16 port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        m_fds.push_back(fd);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &local.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(port);
        ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        return ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 &&
               ::connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0;
    }

private:
    std::vector<int> m_fds;
};

} // namespace

// csa-server under a small limit of open files, with thousands of connections that never sign on.
class TestServeLimits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        if (csa::raiseDescriptorLimit() < kStrangers + 200)
            QSKIP("this machine lets a process open too few files for the strangers");
    }

    // With the limits as they come, one address gets its few connections and the rest are hung up; with
    // the limits per address and the signed-on share lifted, the strangers run into the descriptors,
    // which the server refuses connections for instead of failing. Either way a client that signed on
    // before is served throughout, and the server holds its threads.
    void signedOnClientServedThroughAFloodOfStrangers_data() {
        QTest::addColumn<QVariantMap>("limits");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<bool>("newSignOns"); // whether other hosts can still sign on during the flood
        QTest::newRow("defaults") << QVariantMap() << QStringLiteral("not signed on from 127.0.0.2") << true;
        QTest::newRow("bound by the descriptors")
            << QVariantMap{{QStringLiteral("max_unsigned_per_address"), 100000},
                           {QStringLiteral("signed_on_share_percent"), 0}}
            << QStringLiteral("out of file descriptors") << false;
    }
    void signedOnClientServedThroughAFloodOfStrangers() {
        QFETCH(QVariantMap, limits);
        QFETCH(QString, refusal);
        QFETCH(bool, newSignOns);
        TestDatabase database(csa::serverdb::Backend::Sqlite);
        csa::serverdb::migrate(database.db());
        csa::serverdb::OperatorStore(database.db(), 1000)
            .createOperator(kPlain, QStringLiteral("Operador"), kPassword);
        limits.insert(QStringLiteral("io_threads"), kIoThreads);
        limits.insert(QStringLiteral("workers"), kWorkers);
        ServeProcess server(database.settings().sqlitePath, {limits, kDescriptorLimit});
        const quint16 port = server.waitForPort();
        QVERIFY(port != 0);
        const int capacity =
            server.waitFor(QStringLiteral("csa-server holds (\\d+) connections at once")).toInt();
        QVERIFY2(capacity > 0 && capacity < kDescriptorLimit, qPrintable(server.output()));

        ModuleClient user(port);
        QVERIFY_OK(user.signOn(kPlain, kPassword));
        const qint64 residentBefore = server.residentKb();
        IdleStrangers strangers;
        int calls = 0;
        int peakThreads = 0;
        int peakDescriptors = 0;
        for (int i = 1; i <= kStrangers; ++i) {
            QVERIFY2(strangers.open("127.0.0.2", port), "cannot open another connection");
            if (i % 500 != 0)
                continue;
            QVERIFY_OK(user.call(QStringLiteral("GetDataServ"), {}));
            ++calls;
            peakThreads = qMax(peakThreads, server.threads());
            peakDescriptors = qMax(peakDescriptors, server.openDescriptors());
        }
        if (newSignOns) {
            ModuleClient newcomer(port);
            QVERIFY_OK(newcomer.signOn(kPlain, kPassword));
        }
        QVERIFY_OK(user.call(QStringLiteral("GetDataServ"), {}));
        QCOMPARE(server.process().state(), QProcess::Running);
        const qint64 residentFlood = server.residentKb();

        qInfo("%d strangers, %d calls served: threads at most %d, descriptors at most %d of %d, "
              "resident %lld KiB before, %lld KiB during",
              kStrangers, calls + 1, peakThreads, peakDescriptors, kDescriptorLimit, residentBefore,
              residentFlood);
        // The main thread, the listener, the I/O threads and the workers; no thread per connection.
        QVERIFY2(peakThreads <= 2 + kIoThreads + kWorkers + 2, qPrintable(QString::number(peakThreads)));
        QVERIFY(peakDescriptors < kDescriptorLimit);
        const QString reported =
            server.waitFor(QStringLiteral("connection refused \\(1 since the last report\\): (.*)"));
        QVERIFY2(reported.contains(refusal), qPrintable(server.output()));
        QCOMPARE(server.output().count(QStringLiteral("connection refused")), 1); // once, not per connection
    }
};

QTEST_GUILESS_MAIN(TestServeLimits)
#include "tst_serve_limits.moc"

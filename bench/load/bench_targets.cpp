/*
 * Walks each configured backend with each size and gives every pair a seeded database, a server
 * process of its own and a signed-on session for as long as the caller's measurement runs. The
 * PostgreSQL cluster is started on first need and then shared, while SQLite gets none. Sign-on
 * works on the current session of the process, so one target is signed off before the next is
 * signed on.
 */
#include "bench_targets.h"

#include "bench_cluster.h"
#include "csa/data/errors.h"
#include "csa/net/session.h"
#include "csa/net/sign_on.h"
#include "csa/serverdb/secret_file.h"

namespace csa::bench {

BenchTargets::BenchTargets(BenchOptions options, QTextStream& log)
    : m_options(std::move(options))
    , m_log(log) {}

BenchTargets::~BenchTargets() = default;

const BenchCluster* BenchTargets::clusterFor(serverdb::Backend backend) {
    if (backend != serverdb::Backend::Postgresql)
        return nullptr;
    if (!m_cluster) {
        m_log << "Starting the PostgreSQL cluster in " << m_options.dataDir << "/postgresql..." << Qt::endl;
        m_cluster = std::make_unique<BenchCluster>(m_options.dataDir + QStringLiteral("/postgresql/cluster"));
    }
    return m_cluster.get();
}

void BenchTargets::forEach(const Measure& measure) {
    for (const serverdb::Backend backend : m_options.backends) {
        const BenchCluster* cluster = clusterFor(backend);
        for (const int size : m_options.sizes) {
            const SeededDatabase database = seededDatabase(backend, size, m_options.dataDir, cluster, m_log);
            // Lives for one pass of the size loop: it is destroyed before the next server is
            // constructed, which matters when a fixed port is set.
            ServerProcess server(database.settings,
                                 m_options.dataDir +
                                     QStringLiteral("/server-%1.log").arg(serverdb::backendName(backend)),
                                 {}, m_options.port);
            // Takes the port from the server, since m_options.port may be 0.
            signOnTo(database.passwordFile, server.port());
            measure(database, server);
            signOff();
        }
    }
}

void signOnTo(const QString& passwordFile, quint16 port) {
    const QList<QByteArray> lines = serverdb::readOwnerOnlyFile(passwordFile).split('\n');
    for (const QByteArray& line : lines) {
        // No tab gives -1 and an empty name gives 0, and both are skipped. For "op\tpw" the tab is
        // at 2, so left(2) is the name and mid(3) the password.
        const qsizetype tab = line.indexOf('\t');
        if (line.startsWith('#') || tab <= 0)
            continue;
        currentSession().host = QStringLiteral("127.0.0.1");
        currentSession().port = port;
        signOn(QString::fromUtf8(line.left(tab)), QString::fromUtf8(line.mid(tab + 1)).trimmed());
        return;
    }
    throw Error(QStringLiteral("No operator in %1").arg(passwordFile));
}

void useOffscreenPlatformByDefault() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        qputenv("QT_LOGGING_RULES", "qt.qpa.*=false"); // the offscreen platform's notes on window hints
}

} // namespace csa::bench

#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace csa::testsupport {

// A throw-away PostgreSQL 15 cluster for one test program: initdb into a temporary folder, a server that
// listens only on a Unix socket in that folder (trust authentication, nothing on the network), and
// databases made on request. The destructor stops the server and removes the folder; a watchdog does the
// same within a second if the test program dies without running it. As root, every PostgreSQL program
// runs as the system user "postgres" (the server refuses to run as root) and the folder belongs to it.
class PgCluster {
public:
    // Why no cluster can be started on this machine (binaries or the postgres user missing); empty when
    // one can. Tests skip with this text.
    static QString unavailableReason();

    // Throws std::runtime_error, with the server's log, when the cluster does not start. A load that
    // opens many connections at once asks for more than the default.
    explicit PgCluster(int maxConnections = 40);
    ~PgCluster();
    PgCluster(const PgCluster&) = delete;
    PgCluster& operator=(const PgCluster&) = delete;

    QString host() const; // the socket folder: a host for libpq and QPSQL
    int port() const { return kPort; }
    QString user() const { return QStringLiteral("postgres"); } // the cluster's superuser

    // Creates an empty database (lower-case letters, digits and '_'); throws std::runtime_error.
    void createDatabase(const QString& name) const;

private:
    static constexpr int kPort = 5432; // only names the socket file in the private folder

    QString dataDir() const;
    void configure() const;
    void start();
    void startWatchdog() const;
    void stop() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    int m_maxConnections;
    bool m_running = false;
};

} // namespace csa::testsupport

#pragma once

#include <QString>

namespace csa::bench {

// A PostgreSQL 15 cluster kept between benchmark runs, so that its seeded databases survive: made by
// initdb in <folder>/data on first use, started for the run (or taken over when still running) and stopped
// at its end. It listens only on a Unix socket in <folder> with trust authentication. As root, every
// PostgreSQL program runs as the postgres system user, who owns the folder.
class BenchCluster {
public:
    explicit BenchCluster(QString folder); // throws csa::Error when the cluster cannot start
    ~BenchCluster();
    BenchCluster(const BenchCluster&) = delete;
    BenchCluster& operator=(const BenchCluster&) = delete;

    bool isNew() const { return m_new; } // made by initdb in this run: no database of it is seeded
    QString host() const { return m_folder; }
    int port() const { return 5432; }
    QString user() const { return QStringLiteral("postgres"); }

    // Drops the database when present and creates it empty (name: lower-case letters, digits, '_').
    void recreateDatabase(const QString& name) const;

private:
    QString dataDir() const;
    void initialise() const;
    void start() const;
    void stop() const;
    bool isRunning() const;

    QString m_folder;
    bool m_new = false;
};

} // namespace csa::bench

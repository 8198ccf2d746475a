#pragma once

#include "csa/serverdb/database_settings.h"

#include <QDate>
#include <QList>
#include <QTemporaryDir>
#include <memory>

class QTextStream;

namespace csa::testsupport {
class PgCluster;
}

struct CachedSeeding;

// The database of one run of the audit load: a working copy of a seeding of `size` CSAs that the run may
// change. The seeding (what `csa-server seed --size N` writes, reference date fixed) is made once and kept
// under the data folder: the SQLite file itself, or a pg_dump of the PostgreSQL database. Each run copies
// it into a temporary folder, or restores it into a throw-away cluster started for the run.
class AuditDatabase {
public:
    // Throws csa::Error (or std::runtime_error from the cluster) when the copy cannot be made.
    AuditDatabase(csa::serverdb::Backend backend, int size, const QString& dataDir, int maxConnections,
                  QTextStream& log);
    ~AuditDatabase();
    AuditDatabase(const AuditDatabase&) = delete;
    AuditDatabase& operator=(const AuditDatabase&) = delete;

    const csa::serverdb::DatabaseSettings& settings() const { return m_settings; }
    QString folder() const { return m_folder.path(); } // scratch space of the run (logs)

    // The auditor every client signs on as, from the seeding's password file.
    const QString& auditor() const { return m_auditor; }
    const QString& password() const { return m_password; }

    // First days of the months that hold a full list (at least half the CSAs of the fullest month).
    const QList<QDate>& months() const { return m_months; }

private:
    void prepareSqlite(const CachedSeeding& cache, int size);
    void preparePostgresql(const CachedSeeding& cache, int size, int maxConnections);
    void readMonths();

    QTemporaryDir m_folder;
    std::unique_ptr<csa::testsupport::PgCluster> m_cluster;
    csa::serverdb::DatabaseSettings m_settings;
    QString m_auditor;
    QString m_password;
    QList<QDate> m_months;
};

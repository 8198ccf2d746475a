#pragma once

#include "csa/serverdb/database_settings.h"

#include <QDate>
#include <QTemporaryDir>
#include <memory>

namespace csa::testsupport {
class PgCluster;
}

// A seeded database for the load benchmark, in a temporary folder (SQLite) or a throw-away cluster.
class LoadDatabase {
public:
    LoadDatabase(csa::serverdb::Backend backend, int csaCount);
    ~LoadDatabase();

    const csa::serverdb::DatabaseSettings& settings() const { return m_settings; }
    const QString& operatorCode() const { return m_operator; }
    const QString& password() const { return m_password; }
    QDate first() const { return m_first; }
    QDate last() const { return m_last; }

private:
    QTemporaryDir m_folder;
    std::unique_ptr<csa::testsupport::PgCluster> m_cluster;
    csa::serverdb::DatabaseSettings m_settings;
    QString m_operator;
    QString m_password;
    QDate m_first;
    QDate m_last;
};

#pragma once

#include "csa/serverdb/database_settings.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <memory>

// A fresh, empty database on one backend for one test: a new SQLite file in a temporary folder, or a new
// database in the PostgreSQL cluster that the test program starts once.
class TestDatabase {
public:
    // Empty when the backend can be used here, else why not (the caller skips).
    static QString unavailableReason(csa::serverdb::Backend backend);

    explicit TestDatabase(csa::serverdb::Backend backend);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    QSqlDatabase db() const { return m_db; }
    const csa::serverdb::DatabaseSettings& settings() const { return m_settings; }
    QString folder() const { return m_folder.path(); }

    // Another connection to the same database.
    QSqlDatabase openAnother(const QString& suffix) const;

private:
    QTemporaryDir m_folder;
    csa::serverdb::DatabaseSettings m_settings;
    QString m_connection;
    QSqlDatabase m_db;
    mutable QStringList m_others;
};

// Table rows for data-driven tests: one row per backend, named "sqlite" and "postgresql".
void addBackendRows();

// The backend of the current data row; skips the row when the backend is unavailable.
#define FETCH_BACKEND(variable)                                                                              \
    QFETCH(QString, backendName);                                                                            \
    const csa::serverdb::Backend variable = csa::serverdb::backendFromName(backendName);                     \
    if (const QString reason = TestDatabase::unavailableReason(variable); !reason.isEmpty())                 \
        QSKIP(qPrintable(reason));

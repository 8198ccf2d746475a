#pragma once

#include "csa/serverdb/password_hash.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace csa::serverdb {

struct SeedOptions {
    quint32 seed = 1; // same seed, same reference date and size: same data (passwords excepted)
    int csaCount = 0; // 0: the demo set (about six months up to the reference date); else exactly this many
    QDate referenceDate;  // "today" of the data; the current date when null
    QString passwordFile; // receives "<operator>\t<password>" lines, mode 0600; required
    int passwordIterations = kDefaultPasswordIterations; // PBKDF2 iterations of the seeded operators
    int commitEvery = 20000;                             // CSAs per transaction
};

struct SeedSummary {
    qint64 employees = 0;
    qint64 clients = 0;
    qint64 proposals = 0;
    qint64 agendaEntries = 0;
    qint64 projects = 0;
    qint64 scheduleItems = 0;
    qint64 serviceRecords = 0;
    qint64 activities = 0;
    QStringList operators;
};

// Fills an empty, migrated database with demo data: employees (some dismissed, some of company "02"),
// clients (persons and companies with valid CPF/CNPJ) with branches and representatives, proposals with
// versions and services, the agenda, projects with baselines and schedule items, CSAs in every situation
// with shift times, descriptions, activities and audit verdicts, and operators in groups with and without
// "ACSA" and "AUDP" whose random passwords go to the password file. Throws DatabaseError when the database
// already holds data or a write fails.
SeedSummary seedDatabase(const QSqlDatabase& db, const SeedOptions& options);

} // namespace csa::serverdb

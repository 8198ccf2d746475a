/*
 * Fills an empty, fully migrated database with demonstration data and returns the row counts. The
 * World object links the stages: the operators and reference data are written first, in one
 * transaction, and the service records are then built from what those stages left in it. With a
 * requested number of CSAs, the numbers of employees and clients grow to match.
 */
#include "csa/serverdb/seed.h"

#include "csa/serverdb/database_error.h"
#include "csa/serverdb/migrations.h"
#include "csa/serverdb/sql_query.h"
#include "csa/serverdb/transaction.h"
#include "seed/demo_operators.h"
#include "seed/demo_world.h"

#include <cmath>

namespace csa::serverdb {

namespace {

constexpr int kDemoEmployees = 24;
constexpr int kDemoClients = 25;
constexpr int kDemoMonths = 6;
constexpr int kCsasPerEmployee = 250; // about a year of working days

// The schema version is checked first, because the queries below need their tables to exist. One
// row in any of the three tables is enough to refuse.
void checkEmpty(const QSqlDatabase& db) {
    if (schemaVersion(db) != latestSchemaVersion())
        throw DatabaseError(
            QStringLiteral("O esquema do banco de dados não está atualizado; execute a migração antes."));
    for (const QString& table :
         {QStringLiteral("OPERADOR"), QStringLiteral("FUNCIONARIO"), QStringLiteral("CLIENTE")}) {
        // The names come from the list above, not from outside.
        QSqlQuery query = runQuery(db, QStringLiteral("SELECT 1 FROM ") + table + QStringLiteral(" LIMIT 1"));
        if (query.next())
            throw DatabaseError(
                QStringLiteral("O banco de dados já tem dados (tabela %1); use um banco vazio.").arg(table));
    }
}

qint64 countOf(const QSqlDatabase& db, const QString& table) {
    QSqlQuery query = runQuery(db, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return query.next() ? query.value(0).toLongLong() : 0;
}

} // namespace

SeedSummary seedDatabase(const QSqlDatabase& db, const SeedOptions& options) {
    if (options.csaCount < 0)
        throw DatabaseError(QStringLiteral("O número de CSAs não pode ser negativo."));
    checkEmpty(db);

    demo::World world;
    world.referenceDate = options.referenceDate.isValid() ? options.referenceDate : QDate::currentDate();
    demo::Scale scale{kDemoEmployees, kDemoClients};
    if (options.csaCount > 0) {
        // Dividing by a double keeps the fraction, so that ceil can round up: 6001 CSAs need 25
        // employees, where integer division would give 24. For 20000 CSAs this makes 80 employees
        // and 40 clients; small requests keep the minimum of 24 and 25.
        scale.employees = std::max(kDemoEmployees,
                                   static_cast<int>(std::ceil(options.csaCount / double(kCsasPerEmployee))));
        scale.clients = std::max(kDemoClients, scale.employees / 2);
    }
    // The same generator goes to the reference data and then to the service records, so the order
    // of these calls affects the data a seed gives. Operator passwords do not come from it.
    demo::SeedRandom random(options.seed);
    if (backendOf(db) == Backend::Sqlite)
        runStatement(db, QStringLiteral("PRAGMA cache_size = -262144")); // 256 MiB of pages for the bulk load

    SeedSummary summary;
    {
        Transaction transaction(db);
        summary.operators = demo::writeOperators(db, options.passwordFile, options.passwordIterations, world);
        demo::writeReferenceData(db, random, scale, world);
        transaction.commit();
    }
    // The first of the month, six months before the reference month: any reference day in March
    // gives 1 September of the year before.
    const QDate firstDay =
        QDate(world.referenceDate.year(), world.referenceDate.month(), 1).addMonths(-kDemoMonths);
    const demo::ServiceTotals totals =
        demo::writeServiceRecords(db, random, world, firstDay, options.csaCount, options.commitEvery);

    summary.employees = static_cast<qint64>(world.employees.size());
    summary.clients = static_cast<qint64>(world.clients.size());
    // World holds no list of proposals used here, so these are counted in their table, as the
    // schedule items are further down.
    summary.proposals = countOf(db, QStringLiteral("PROPOSTAKOV"));
    summary.projects = static_cast<qint64>(world.projects.size());
    summary.scheduleItems = countOf(db, QStringLiteral("ITCRONPRJ"));
    summary.agendaEntries = totals.agendaEntries;
    summary.serviceRecords = totals.serviceRecords;
    summary.activities = totals.activities;
    return summary;
}

} // namespace csa::serverdb

#pragma once

#include "seed/seed_random.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QStringList>

// The demo data kept in memory while the service records are generated: what a CSA may refer to.
namespace csa::serverdb::demo {

struct Employee {
    QString code;
    QString company;
    QString name;
    QDate hired;
    QDate dismissed;    // null while employed
    QList<int> clients; // the clients the employee serves (indexes into World::clients)
};

struct Branch {
    QString number;
    QString name;
    QString address;
};

struct Representative {
    QString code;
    QString name;
};

struct Service {
    QString sequence; // NRSEQAGESERV
    QString number;   // NRSERVCONT
    QString type;     // CDTIPOSERV
};

struct ProposalVersion {
    QString proposal;
    QString version;
    QList<Service> services;
};

struct Client {
    QString code;
    QString tradeName;
    QList<Branch> branches;
    QList<Representative> representatives;
    QList<int> versions; // indexes into World::versions
    QList<int> projects; // indexes into World::projects
};

struct ScheduleItem {
    QString filial;
    QString project;
    QString baseline;
    QString scheduleVersion;
    QString sequence;
    QString description;
    QString employee;
};

struct Project {
    QString code;
    QString filial;
    QString name;
    QString latestBaseline;
    QList<int> items; // schedule items of the latest baseline (indexes into World::items)
};

struct World {
    QDate referenceDate;
    QList<Employee> employees;
    QList<Client> clients;
    QList<ProposalVersion> versions;
    QList<Project> projects;
    QList<ScheduleItem> items;
    QStringList entryOperators; // who types CSAs in
    QStringList auditors;
    QStringList supervisors; // who generate CHTs
};

struct Scale {
    int employees = 24;
    int clients = 25;
};

// Code text of `number` padded with zeros to `width`.
QString padded(qint64 number, int width);

// A person's full name of at most `maxLength` characters.
QString personName(SeedRandom& random, int maxLength);

// Builds employees, clients with branches and representatives, catalogues, proposals and projects, and
// writes them. The operator lists of `world` must already be filled.
void writeReferenceData(const QSqlDatabase& db, SeedRandom& random, const Scale& scale, World& world);

struct ServiceTotals {
    qint64 serviceRecords = 0;
    qint64 activities = 0;
    qint64 agendaEntries = 0;
};

// Writes CSAs with descriptions, activities, CHTs and the agenda, walking back from the reference date:
// down to `firstDay` when `target` is 0, else until exactly `target` CSAs exist. Commits every
// `commitEvery` CSAs; the caller's transaction must not be open.
ServiceTotals writeServiceRecords(const QSqlDatabase& db, SeedRandom& random, const World& world,
                                  QDate firstDay, qint64 target, int commitEvery);

} // namespace csa::serverdb::demo

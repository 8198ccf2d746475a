/*
 * Generates the demo reference data and writes it to the database while keeping in World what
 * later steps need to refer to. Employees and clients come first, then catalogues, proposals,
 * client portfolios and projects, each step reading lists filled by the earlier ones. Links inside
 * World are list positions, so entries may be appended but not reordered or removed once something
 * points at them. All steps draw from one shared SeedRandom, which means that an added, dropped or
 * moved draw also shifts the values generated after it. Table rows pass through BulkInserter
 * objects, whose declared dependencies keep parent rows ahead of their children.
 */
#include "csa/serverdb/bulk_insert.h"
#include "csa/serverdb/registration_numbers.h"
#include "csa/serverdb/sql_values.h"
#include "seed/demo_vocabulary.h"
#include "seed/demo_world.h"

#include <QSet>

namespace csa::serverdb::demo {

namespace {

// A project draws one of these and its schedule items repeat the same value, in the rows as well
// as in World.
const QStringList kFiliais = {QStringLiteral("0001"), QStringLiteral("0002"), QStringLiteral("0003")};
const QStringList kProjectGroups = {QStringLiteral("IMPLANT"), QStringLiteral("EVOLUTIVO"),
                                    QStringLiteral("SUPORTE"), QStringLiteral("MIGRACAO")};

// Redraws while the first digit fills the whole string: "777777777" counts nine sevens in nine
// places and is rejected, "777777771" passes. Numbers made of one repeated digit can satisfy the
// CPF check-digit arithmetic but are conventionally treated as invalid. `count` must be at least
// 2: a single digit is always uniform and would loop forever, and an empty string has no front().
QString nonUniformDigits(SeedRandom& random, int count) {
    QString digits;
    do {
        digits = random.digits(count);
    } while (digits.count(digits.front()) == digits.size());
    return digits;
}

// Draws a CPF for a person or a CNPJ for a company and repeats until the number is new to `used`,
// which it then extends. Both kinds can share the set because their base lengths differ.
// Uniqueness covers only the numbers in that set; the database is not consulted.
QString uniqueRegistration(SeedRandom& random, bool person, QSet<QString>& used) {
    QString number;
    do {
        if (person) {
            const QString base = nonUniformDigits(random, 9);
            number = base + cpfCheckDigits(base);
        } else {
            // A CNPJ base is an eight-digit root plus a four-digit establishment number, where
            // 0001 is by convention the head office. Only the root is random, and the check digits
            // are calculated over all twelve.
            const QString base = nonUniformDigits(random, 8) + QStringLiteral("0001");
            number = base + cnpjCheckDigits(base);
        }
    } while (used.contains(number));
    used.insert(number);
    return number;
}

// Codes come from the loop counter and the special cases from its remainder, so their number
// depends on the scale and not on chance. With 24 employees, numbers 9 and 19 belong to company
// "02", and 5 and 17 have been dismissed.
void writeEmployees(const QSqlDatabase& db, SeedRandom& random, const Scale& scale, World& world) {
    BulkInserter rows(db, QStringLiteral("FUNCIONARIO"),
                      {QStringLiteral("CDFUNC"), QStringLiteral("CDEMPRESA"), QStringLiteral("NMFUNC"),
                       QStringLiteral("DTADMISFUNC"), QStringLiteral("DTDESLFUNC")});
    for (int i = 1; i <= scale.employees; ++i) {
        Employee employee;
        employee.code = padded(i, 10);
        employee.company = i % 10 == 9 ? QStringLiteral("02") : QStringLiteral("01");
        employee.name = personName(random, 40);
        // The hiring date lies at least 420 days back and a dismissal at most 120, so a dismissal
        // falls at least 300 days after hiring. Keep the two ranges apart when changing either.
        employee.hired = world.referenceDate.addDays(-random.between(420, 3650));
        if (i % 12 == 5)
            employee.dismissed = world.referenceDate.addDays(-random.between(15, 120));
        rows.add({employee.code, employee.company, employee.name, dateValue(employee.hired),
                  dateValue(employee.dismissed)});
        world.employees.append(employee);
    }
    rows.flush();
}

void writeClients(const QSqlDatabase& db, SeedRandom& random, const Scale& scale, World& world) {
    BulkInserter clients(db, QStringLiteral("CLIENTE"),
                         {QStringLiteral("CDCLIENTE"), QStringLiteral("NRINSJURCLIE"),
                          QStringLiteral("IDTPIJURCLIE"), QStringLiteral("NMFANTCLIE"),
                          QStringLiteral("NMRAZAOCLIE")});
    BulkInserter branches(db, QStringLiteral("LICENCAUSO"),
                          {QStringLiteral("CDCLIENTE"), QStringLiteral("NRLICENCAUSO"),
                           QStringLiteral("NMFANTLUSO"), QStringLiteral("DSENDERLUSO")});
    BulkInserter representatives(
        db, QStringLiteral("INTECLIE"),
        {QStringLiteral("CDCLIENTE"), QStringLiteral("CDINTECLIE"), QStringLiteral("NMINTECLIE")});
    // Branches and representatives carry the client's code, so their client has to be stored
    // before them. These links also explain why `clients` has no flush() of its own at the end.
    branches.dependsOn(clients);
    representatives.dependsOn(clients);

    QSet<QString> registrations;
    for (int i = 1; i <= scale.clients; ++i) {
        Client client;
        client.code = padded(i, 8);
        // Numbers ending in 3, 7 or 0 are natural persons: 3, 7, 10, 13, 17, 20 and 23 among 25
        // clients. The flag decides the kind of registration number, the "F" or "J" mark, whether
        // a legal suffix is added and how many branches there are.
        const bool person = i % 10 == 3 || i % 10 == 7 || i % 10 == 0;
        QString legalName;
        if (person) {
            client.tradeName = personName(random, 50);
            legalName = client.tradeName;
        } else {
            // The explicit QString gives left() a real string to work on, even in a build where
            // `+` yields a string-builder expression.
            client.tradeName =
                QString(random.pick(companySectors()) + QLatin1Char(' ') + random.pick(companyCores()))
                    .left(50);
            legalName = client.tradeName + QLatin1Char(' ') + random.pick(legalSuffixes());
        }
        clients.add({client.code, uniqueRegistration(random, person, registrations),
                     person ? QStringLiteral("F") : QStringLiteral("J"), client.tradeName, legalName});

        const int branchCount = person ? 1 : random.between(1, 3);
        for (int b = 1; b <= branchCount; ++b) {
            // Drawn once and used in both name and address. The name may lose the end of the city:
            // 34 characters of trade name and the separator leave 13 of the 50, so "São José dos
            // Campos - SP" shrinks to "São José dos ". The address keeps it whole.
            const QString city = random.pick(cities());
            const Branch branch{padded(b, 10),
                                QString(client.tradeName.left(40) + QStringLiteral(" - ") + city).left(50),
                                random.pick(streets()) + QStringLiteral(", ") +
                                    QString::number(random.between(10, 3999)) + QStringLiteral(" - ") + city};
            branches.add({client.code, branch.number, branch.name, branch.address});
            client.branches.append(branch);
        }
        const int representativeCount = random.between(1, 3);
        for (int r = 1; r <= representativeCount; ++r) {
            // Codes restart at "01" for each client, as branch numbers do, so a representative is
            // identified only together with the client code.
            const Representative representative{padded(r, 2), personName(random, 50)};
            representatives.add({client.code, representative.code, representative.name});
            client.representatives.append(representative);
        }
        world.clients.append(client);
    }
    representatives.flush();
    branches.flush();
}

// These two tables do not refer to each other, so each inserter is flushed alone. The service
// types must be stored before writeProposals() runs, because its service rows carry their codes.
void writeCatalogues(const QSqlDatabase& db) {
    BulkInserter types(db, QStringLiteral("TIPOSERV"),
                       {QStringLiteral("CDTIPOSERV"), QStringLiteral("NMTIPOSERV")});
    for (const NamedCode& type : serviceTypes())
        types.add({QString::fromLatin1(type.code), QString::fromUtf8(type.name)});
    types.flush();

    BulkInserter general(db, QStringLiteral("ATIVGERALCSA"),
                         {QStringLiteral("CDATIVGERALCSA"), QStringLiteral("NMATIVGERALCSA"),
                          QStringLiteral("IDATIVGERALCSA"), QStringLiteral("IDATIVCSAFATURA")});
    for (const GeneralActivity& activity : generalActivities())
        general.add({QString::fromLatin1(activity.code), QString::fromUtf8(activity.name),
                     QString(QLatin1Char(activity.kind)), QString(QLatin1Char(activity.billed))});
    general.flush();
}

// Gives each client one to three proposals, each with one to three versions, each with one to four
// services. The three inserters form a chain, so flushing the services at the end relies on the
// dependencies to bring versions and proposals along first.
void writeProposals(const QSqlDatabase& db, SeedRandom& random, World& world) {
    BulkInserter proposals(
        db, QStringLiteral("PROPOSTAKOV"),
        {QStringLiteral("NRPROPOSKOV"), QStringLiteral("CDCLIENTE"), QStringLiteral("DTPROPOSKOV")});
    BulkInserter versions(db, QStringLiteral("VERPROPKOV"),
                          {QStringLiteral("NRPROPOSKOV"), QStringLiteral("NRVERPROPKOV"),
                           QStringLiteral("DSREFEPROPOSKOV"), QStringLiteral("DTVERPROPKOV")});
    BulkInserter services(db, QStringLiteral("SERVPROPKOV"),
                          {QStringLiteral("NRPROPOSKOV"), QStringLiteral("NRVERPROPKOV"),
                           QStringLiteral("NRSEQAGESERV"), QStringLiteral("NRSERVCONT"),
                           QStringLiteral("CDTIPOSERV"), QStringLiteral("CDSERVCONT")});
    versions.dependsOn(proposals);
    services.dependsOn(versions);

    int proposalNumber = 1200;
    for (Client& client : world.clients) {
        const int proposalCount = random.between(1, 3);
        for (int p = 0; p < proposalCount; ++p) {
            // Incremented before use, so the first proposal is "0000001201". The counter runs on
            // across clients, which keeps proposal numbers unique without the client code.
            const QString number = padded(++proposalNumber, 10);
            const QDate issued = world.referenceDate.addDays(-random.between(450, 900));
            proposals.add({number, client.code, dateValue(issued)});
            const QString scope = random.pick(proposalScopes());
            const int versionCount = random.between(1, 3);
            for (int v = 1; v <= versionCount; ++v) {
                ProposalVersion version{number, padded(v, 2), {}};
                const QString reference =
                    v == 1 ? scope : scope + QStringLiteral(" - revisão ") + QString::number(v - 1);
                // Versions are dated 30 days apart. A third version comes 60 days after issue, and
                // since issue is at least 450 days back, it is still at least 390 days before the
                // reference date.
                versions.add({number, version.version, reference, dateValue(issued.addDays(30 * (v - 1)))});
                QList<int> typeIndexes;
                const int serviceCount = random.between(1, 4);
                // Redraws until enough different types are collected, so a version does not offer
                // the same service type twice. The loop can end only while the catalogue has at
                // least `serviceCount` entries.
                while (typeIndexes.size() < serviceCount) {
                    const int type = random.between(0, static_cast<int>(serviceTypes().size()) - 1);
                    if (!typeIndexes.contains(type))
                        typeIndexes.append(type);
                }
                for (int s = 0; s < serviceCount; ++s) {
                    const Service service{padded(s + 1, 3), padded(s + 1, 3),
                                          QString::fromLatin1(serviceTypes().at(typeIndexes.at(s)).code)};
                    services.add({number, version.version, service.sequence, service.number, service.type,
                                  QString(QStringLiteral("SC") + random.digits(3))});
                    version.services.append(service);
                }
                // Taken before the append below, the current size is exactly the position the new
                // version will get. Swapping the two statements would make the index point one
                // past it.
                client.versions.append(static_cast<int>(world.versions.size()));
                world.versions.append(version);
            }
        }
    }
    services.flush();
}

// Gives each employee one to three different clients, including those already dismissed. It must
// run after the clients exist and before writeProjects(), which staffs projects from these
// portfolios.
void assignPortfolios(SeedRandom& random, World& world) {
    const int clientCount = static_cast<int>(world.clients.size());
    for (Employee& employee : world.employees) {
        // The cap at the number of clients lets the loop below end: with two clients, a draw of 3
        // becomes 2. With none, the count is 0 and no index is drawn from an empty range.
        const int count = std::min(clientCount, random.between(1, 3));
        while (employee.clients.size() < count) {
            const int client = random.between(0, clientCount - 1);
            if (!employee.clients.contains(client))
                employee.clients.append(client);
        }
    }
}

// Returns the positions of the employees who serve the client. When nobody does, one random
// employee takes the client on, and World is changed so that the portfolio agrees with the
// project; that employee may then hold more than three clients. The result is never empty, which
// the random pick in writeProjects() needs, but this requires at least one employee.
QList<int> teamOf(SeedRandom& random, World& world, int client) {
    QList<int> team;
    for (int e = 0; e < world.employees.size(); ++e) {
        if (world.employees.at(e).clients.contains(client))
            team.append(e);
    }
    if (team.isEmpty()) {
        const int e = random.between(0, static_cast<int>(world.employees.size()) - 1);
        world.employees[e].clients.append(client);
        team.append(e);
    }
    return team;
}

// Share of the elapsed days, rounded to steps of 5. Ten days into a 30-day item gives 33.3,
// divided by 5 is 6.67, rounded to 7, hence 35. The two early returns also cover an item whose
// start and end coincide, so the division never meets a zero length.
double percentDone(QDate start, QDate end, QDate today) {
    if (today >= end)
        return 100.0;
    if (today < start)
        return 0.0;
    const double done =
        100.0 * static_cast<double>(start.daysTo(today)) / static_cast<double>(start.daysTo(end));
    return static_cast<double>(qRound(done / 5.0) * 5);
}

void writeProjects(const QSqlDatabase& db, SeedRandom& random, World& world) {
    BulkInserter projects(db, QStringLiteral("PROJETO"),
                          {QStringLiteral("CDPROJETO"), QStringLiteral("CDFILIAL"),
                           QStringLiteral("NMPROJETO"), QStringLiteral("CDGRUPOPROJ"),
                           QStringLiteral("CDCLIENTE")});
    BulkInserter baselines(
        db, QStringLiteral("BASELINEPROJ"),
        {QStringLiteral("CDPROJETO"), QStringLiteral("NRBASELINEPR"), QStringLiteral("DTBASELINEPR")});
    BulkInserter items(db, QStringLiteral("ITCRONPRJ"),
                       {QStringLiteral("CDFILIAL"), QStringLiteral("CDPROJETO"),
                        QStringLiteral("NRBASELINEPR"), QStringLiteral("CDVERCRONPRJ"),
                        QStringLiteral("CDSEQCRONPRJ"), QStringLiteral("DSITCRONOPRJ"),
                        QStringLiteral("DTINIITCRPRJ"), QStringLiteral("DTFINITCRPRJ"),
                        QStringLiteral("VRPERCONCPRJ"), QStringLiteral("CDFUNC")});
    baselines.dependsOn(projects);
    items.dependsOn(baselines);

    const QDate today = world.referenceDate;
    int projectNumber = 0;
    for (int c = 0; c < world.clients.size(); ++c) {
        // About 40 of 100 clients get projects, and about 15 of 100 of those get two. The rest
        // keep an empty project list, so code reading World must allow for that.
        if (!random.percent(40))
            continue;
        const int projectCount = random.percent(15) ? 2 : 1;
        for (int p = 0; p < projectCount; ++p) {
            Project project;
            project.code = QStringLiteral("PRJ") + padded(++projectNumber, 5);
            project.filial = random.pick(kFiliais);
            project.name =
                QString(random.pick(projectNames()) + QStringLiteral(" - ") + world.clients.at(c).tradeName)
                    .left(100);
            projects.add({project.code, project.filial, project.name, random.pick(kProjectGroups),
                          world.clients.at(c).code});

            // Chosen once per project, so its baselines are staffed from the same people.
            const QList<int> team = teamOf(random, world, c);
            const int roll = random.between(1, 10);
            // Rolls 1 to 5 give one baseline, 6 to 8 give two, and 9 or 10 give three: shares of
            // 50, 30 and 20 percent.
            const int baselineCount = roll <= 5 ? 1 : (roll <= 8 ? 2 : 3);
            QDate planStart = today.addDays(-random.between(200, 260));
            for (int b = 1; b <= baselineCount; ++b) {
                const QString baseline = padded(b, 3);
                baselines.add({project.code, baseline, dateValue(planStart.addDays(-10))});
                const bool latest = b == baselineCount;
                const int itemCount = random.between(4, 8);
                QDate itemStart = planStart;
                for (int i = 1; i <= itemCount; ++i) {
                    // Items run one after another with gaps of up to five days. Eight items of 30
                    // days span at most 8 * 30 + 7 * 5 = 275 days, so a plan begun 200 days ago
                    // can reach past the reference date and leave items in progress or not yet
                    // started.
                    const QDate itemEnd = itemStart.addDays(random.between(5, 30));
                    const ScheduleItem item{project.filial,
                                            project.code,
                                            baseline,
                                            QStringLiteral("001"),
                                            padded(i, 5),
                                            random.pick(scheduleTasks()),
                                            world.employees.at(random.pick(team)).code};
                    items.add({item.filial, item.project, item.baseline, item.scheduleVersion, item.sequence,
                               item.description, dateValue(itemStart), dateValue(itemEnd),
                               latest ? percentDone(itemStart, itemEnd, today) : 100.0, item.employee});
                    // Every baseline goes to the database, but only items of the last one enter
                    // World, so later records cannot refer to a superseded plan. Superseded items
                    // are stored as 100 percent done, whatever their dates.
                    if (latest) {
                        project.items.append(static_cast<int>(world.items.size()));
                        world.items.append(item);
                    }
                    itemStart = itemEnd.addDays(random.between(0, 5));
                }
                planStart = planStart.addDays(random.between(20, 60));
                // Overwritten on each pass, so after the loop it holds the highest baseline
                // number.
                project.latestBaseline = baseline;
            }
            world.clients[c].projects.append(static_cast<int>(world.projects.size()));
            world.projects.append(project);
        }
    }
    items.flush();
}

} // namespace

// Pads but does not shorten: padded(7, 3) gives "007", while padded(1234, 3) stays "1234". Widths
// must therefore suit the largest expected number, and a negative one would get its zeros before
// the minus sign.
QString padded(qint64 number, int width) {
    return QString::number(number).rightJustified(width, QLatin1Char('0'));
}

// Falls back to first and last name when the full form is too long. The short form is not measured
// again, so a limit below 19, the longest pair the present lists allow (8 + 1 + 10), could be
// exceeded.
QString personName(SeedRandom& random, int maxLength) {
    const QString first = random.pick(firstNames());
    const QString middle = random.pick(surnames());
    QString last = random.pick(surnames());
    while (last == middle)
        last = random.pick(surnames());
    const QString full = first + QLatin1Char(' ') + middle + QLatin1Char(' ') + last;
    return full.size() <= maxLength ? full : first + QLatin1Char(' ') + last;
}

// The order matters. Proposals need the clients and the stored service types, portfolios need
// employees and clients, and projects need the portfolios. `world.referenceDate` must be set
// beforehand, since hiring, proposal and plan dates are counted back from it.
void writeReferenceData(const QSqlDatabase& db, SeedRandom& random, const Scale& scale, World& world) {
    writeEmployees(db, random, scale, world);
    writeClients(db, random, scale, world);
    writeCatalogues(db);
    writeProposals(db, random, world);
    assignPortfolios(random, world);
    writeProjects(db, random, world);
}

} // namespace csa::serverdb::demo

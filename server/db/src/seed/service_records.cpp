/*
 * Generates the demo service records of a company, with their agenda entries, CHTs, descriptions
 * and activities, and writes them in bulk. The entry function at the end walks through the
 * employees and, for each, backwards from the reference date; the writer turns a day into sheets
 * and each sheet into rows for several tables. Choices come from one shared random generator, so
 * adding, removing or reordering a draw changes what follows for the same seed. Rows collect in
 * bulk inserters and are committed at checkpoints. The writer has to be closed with finish(),
 * which commits the last batch and reports the totals.
 */
#include "csa/serverdb/bulk_insert.h"
#include "csa/serverdb/database_error.h"
#include "csa/serverdb/sql_values.h"
#include "csa/serverdb/transaction.h"
#include "seed/demo_vocabulary.h"
#include "seed/demo_world.h"
#include "seed/rtf_text.h"

#include <QHash>
#include <QSet>
#include <limits>
#include <optional>

namespace csa::serverdb::demo {

namespace {

constexpr qint64 kMsPerHour = 3600 * 1000;
// CHT numbers are written with five digits, so chtFor stops issuing new ones here.
constexpr int kMaxChtNumber = 99999;

struct Shift {
    QDateTime entry;
    QDateTime exit;
    qint64 ms() const { return entry.msecsTo(exit); }
};

// One CSA to write: a client and the shifts served there.
struct Sheet {
    int client = 0;
    QList<Shift> served;
    bool lunch = false; // a lunch break between the two shifts
};

// Exactly one of the two pointers is set: writeActivities reads general whenever item is null.
// Both are borrowed, from the world and from the activity vocabulary, and are not freed here.
struct Activity {
    QDateTime start;
    QDateTime end;
    const ScheduleItem* item = nullptr;       // project activity
    const GeneralActivity* general = nullptr; // or general activity
};

// Minutes count from midnight and may pass 1440: 1530 gives 01:30 on the following day, which the
// night shift relies on. UTC has no clock changes, so adding seconds keeps the intended wall-clock
// time.
QDateTime at(QDate day, int minutes) {
    return QDateTime(day, QTime(0, 0), Qt::UTC).addSecs(qint64(minutes) * 60);
}

// Quantities are stored as decimal hours: 5,400,000 ms becomes 1.5.
QVariant hours(qint64 ms) {
    return static_cast<double>(ms) / static_cast<double>(kMsPerHour);
}

// An empty string becomes a null, so text({}) serves below as the null for columns without a
// value.
QVariant text(const QString& value) {
    return optionalText(value);
}

// Keeps references to the generator and the world, so both must outlive it. Activities also point
// into the world's items, which must not be resized while records are being written.
class ServiceWriter {
public:
    ServiceWriter(const QSqlDatabase& db, SeedRandom& random, const World& world, int commitEvery);

    // Writes at most `limit` CSAs of one employee on one day; returns how many.
    qint64 writeEmployeeDay(const Employee& employee, QDate day, qint64 limit);
    void writeFutureAgenda(int days);
    ServiceTotals finish();

private:
    QList<Sheet> sheetsOf(const Employee& employee, QDate day);
    void writeSheet(const Employee& employee, QDate day, const Sheet& sheet, const QString& number);
    void writeActivities(const QList<QVariant>& key, const Sheet& sheet,
                         const QList<const ScheduleItem*>& items);
    void addWork(QList<Activity>& activities, QDateTime start, QDateTime end,
                 const QList<const ScheduleItem*>& items);
    void addAgenda(const Employee& employee, QDate day, int client, int version);
    QVariant chtFor(int client, QDate day);
    const GeneralActivity& generalOfKind(char kind);
    QStringList descriptionOf(const Sheet& sheet, const QString& branchName);
    void checkpoint();

    QSqlDatabase m_db;
    SeedRandom& m_random;
    const World& m_world;
    int m_commitEvery;

    BulkInserter m_agenda;
    BulkInserter m_chts;
    BulkInserter m_services;
    BulkInserter m_descriptions;
    BulkInserter m_activities;
    // Optional so that checkpoint can end one transaction and start the next in the same member.
    std::optional<Transaction> m_transaction;

    // Agenda entries already made for the current day. It has to be cleared whenever the employee
    // day changes, because its keys hold no date.
    QSet<QString> m_agendaOfDay;
    // CHT number per client and month. Entries are not removed, so the size also tells which
    // number comes next.
    QHash<qint64, QString> m_chtNumbers;
    // Runs on over the whole generation, so that contact numbers do not repeat between days or
    // employees.
    qint64 m_contacts = 0;
    qint64 m_records = 0;
};

// commitEvery is raised to at least 1 because writeSheet uses it as a divisor. The column lists
// fix the order in which values must later be added, since rows are matched to them by position
// alone.
ServiceWriter::ServiceWriter(const QSqlDatabase& db, SeedRandom& random, const World& world, int commitEvery)
    : m_db(db)
    , m_random(random)
    , m_world(world)
    , m_commitEvery(std::max(1, commitEvery))
    , m_agenda(db, QStringLiteral("AGENDASERV"),
               {QStringLiteral("CDFUNC"), QStringLiteral("DTAGENDA"), QStringLiteral("CDCLIENTE"),
                QStringLiteral("NRPROPOSKOV"), QStringLiteral("NRVERPROPKOV"), QStringLiteral("NRCONTATO"),
                QStringLiteral("DSLOCALCONT")})
    , m_chts(db, QStringLiteral("CHTSERV"),
             {QStringLiteral("NRSEQUCHT"), QStringLiteral("CDCLIENTE"), QStringLiteral("DTHRGERACHT"),
              QStringLiteral("CDOPERGERACHT")})
    , m_services(db, QStringLiteral("SERVPREST"),
                 {QStringLiteral("CDEMPRESA"),      QStringLiteral("CDFUNC"),
                  QStringLiteral("CDCLIENTE"),      QStringLiteral("DTSERVPREST"),
                  QStringLiteral("NRSERVPREST"),    QStringLiteral("DTHRENTR1TUR"),
                  QStringLiteral("DTHRSAID1TUR"),   QStringLiteral("DTHRENTR2TUR"),
                  QStringLiteral("DTHRSAID2TUR"),   QStringLiteral("DTHRENTR1FAT"),
                  QStringLiteral("DTHRSAID1FAT"),   QStringLiteral("DTHRENTR2FAT"),
                  QStringLiteral("DTHRSAID2FAT"),   QStringLiteral("NRLICENCAUSO"),
                  QStringLiteral("CDINTECLIE"),     QStringLiteral("NMINTCLIENTE"),
                  QStringLiteral("NRPROPOSKOV"),    QStringLiteral("NRVERPROPKOV"),
                  QStringLiteral("CDTIPOSERV"),     QStringLiteral("NRSEQAGESERV"),
                  QStringLiteral("NRSERVCONT"),     QStringLiteral("CDFILIAL"),
                  QStringLiteral("CDPROJETO"),      QStringLiteral("NRBASELINEPR"),
                  QStringLiteral("DSREFERENCIA"),   QStringLiteral("IDSITSERVPREST"),
                  QStringLiteral("NRSEQUCHT"),      QStringLiteral("QTHRAPROFATU"),
                  QStringLiteral("QTHRAPRCOMIS"),   QStringLiteral("QTHREXTRSERV"),
                  QStringLiteral("DTINCLUSAOCSA"),  QStringLiteral("CDOPERINCLCSA"),
                  QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("DSOBSAUDITCSA"),
                  QStringLiteral("CDOPERAUDITCSA"), QStringLiteral("DTHRAUDITCSA"),
                  QStringLiteral("CDOPERALTERCSA"), QStringLiteral("DTHRALTERCSA"),
                  QStringLiteral("NRVERSAOCSA")})
    , m_descriptions(db, QStringLiteral("DESCSERVPREST"),
                     {QStringLiteral("CDEMPRESA"), QStringLiteral("CDFUNC"), QStringLiteral("CDCLIENTE"),
                      QStringLiteral("DTSERVPREST"), QStringLiteral("NRSERVPREST"),
                      QStringLiteral("DSSERVPREST")})
    , m_activities(
          db, QStringLiteral("ATIVCSA"),
          {QStringLiteral("CDEMPRESA"), QStringLiteral("CDFUNC"), QStringLiteral("CDCLIENTE"),
           QStringLiteral("DTSERVPREST"), QStringLiteral("NRSERVPREST"), QStringLiteral("DTHRINIAPROCSA"),
           QStringLiteral("DTHRFIMAPROCSA"), QStringLiteral("DSATIVCSA"), QStringLiteral("VRPERCCONCL"),
           QStringLiteral("CDFILIAL"), QStringLiteral("CDPROJETO"), QStringLiteral("NRBASELINEPR"),
           QStringLiteral("CDVERCRONPRJ"), QStringLiteral("CDSEQCRONPRJ"), QStringLiteral("CDATIVGERALCSA"),
           QStringLiteral("IDCSAFATURADA"), QStringLiteral("IDATIVGERALCSA")}) {
    // Service rows carry a CHT number, and description and activity rows repeat the key of their
    // service row. These links declare which table has to be filled before which.
    m_services.dependsOn(m_chts);
    m_descriptions.dependsOn(m_services);
    m_activities.dependsOn(m_services);
    m_transaction.emplace(m_db);
}

qint64 ServiceWriter::writeEmployeeDay(const Employee& employee, QDate day, qint64 limit) {
    m_agendaOfDay.clear();
    // Weekends and days outside the employment are skipped before a random number is drawn. The
    // day of dismissal itself still counts as worked.
    if (day.dayOfWeek() > 5 || day < employee.hired ||
        (employee.dismissed.isValid() && day > employee.dismissed))
        return 0;
    const qint64 daysAgo = day.daysTo(m_world.referenceDate);
    // The second draw happens only on the reference date and only if the first one failed. An
    // absence there has a chance of 1 - 0.94 * 0.60, about 44%, against 6% on other days.
    const bool absent = m_random.percent(6) || (daysAgo == 0 && m_random.percent(40));
    if (absent) {
        // Scheduled but not yet typed in: a CSA may still be entered for these recent days.
        if (daysAgo <= 7 && !employee.dismissed.isValid()) {
            const int client = m_random.pick(employee.clients);
            addAgenda(employee, day, client, m_random.pick(m_world.clients.at(client).versions));
        }
        return 0;
    }
    qint64 written = 0;
    // Numbering restarts for each client and day. Two sheets at the same client get 1 and 2, which
    // keeps their keys apart; at two clients both get 1.
    QHash<int, int> numbers; // CSAs per client on this day
    for (const Sheet& sheet : sheetsOf(employee, day)) {
        // The limit can cut a day short: with one CSA left to write, the second sheet of a
        // two-sheet day is dropped.
        if (written >= limit)
            break;
        writeSheet(employee, day, sheet, padded(++numbers[sheet.client], 5));
        ++written;
    }
    return written;
}

// One roll picks the shape of the day: 68% full day, 14% half day, 6% night, and 12% two separate
// sheets. Times move in steps of 15 or 30 minutes, and no shift is shorter than three hours.
QList<Sheet> ServiceWriter::sheetsOf(const Employee& employee, QDate day) {
    // Both ends are included: minutes(450, 4, 15) gives 7:30, 7:45, 8:00, 8:15 or 8:30.
    const auto minutes = [this](int from, int steps, int step) {
        return from + step * m_random.between(0, steps);
    };
    const int roll = m_random.between(1, 100);
    Sheet sheet;
    sheet.client = m_random.pick(employee.clients);
    if (roll <= 68) { // full day with a lunch break
        // Entry is between 7:30 and 8:30, the first shift lasts 3:45 to 4:15, lunch 60 to 90
        // minutes and the second shift 3:30 to 5:00. The total is 7:15 to 9:15, so some days
        // exceed the eight hours used for extra time.
        const int entry1 = minutes(7 * 60 + 30, 4, 15);
        const int exit1 = entry1 + 4 * 60 + 15 * m_random.between(-1, 1);
        const int entry2 = exit1 + minutes(60, 2, 15);
        const int exit2 = entry2 + 4 * 60 + 15 * m_random.between(-2, 4);
        sheet.served = {{at(day, entry1), at(day, exit1)}, {at(day, entry2), at(day, exit2)}};
        sheet.lunch = true;
        return {sheet};
    }
    if (roll <= 82) { // half day: only a 1st shift
        const int entry1 = minutes(8 * 60, 6, 15);
        sheet.served = {{at(day, entry1), at(day, entry1 + minutes(3 * 60 + 30, 4, 15))}};
        return {sheet};
    }
    if (roll <= 88) { // evening and night: the 2nd shift ends after midnight
        // With entry at 18:00 the second shift starts at 22:30 and ends between 01:30 and 02:30.
        // The half-hour gap is not marked as lunch, so no break activity is written for it.
        const int entry1 = minutes(18 * 60, 2, 30);
        const int entry2 = entry1 + 4 * 60 + 30;
        sheet.served = {{at(day, entry1), at(day, entry1 + 4 * 60)},
                        {at(day, entry2), at(day, entry2 + minutes(3 * 60, 4, 15))}};
        return {sheet};
    }
    // Two sheets on the day, each with only a 1st shift: at two clients, or twice at the same one.
    Sheet afternoon;
    afternoon.client = sheet.client;
    // Rolls 89 to 98 want a second client; 99 and 100, or an employee with a single client, keep
    // the same one. The redraw ends only when another client comes up, so the employee's list must
    // not consist of one client repeated.
    if (roll <= 98 && employee.clients.size() > 1) {
        while (afternoon.client == sheet.client)
            afternoon.client = m_random.pick(employee.clients);
    }
    // The morning sheet ends at 12:30 at the latest and the afternoon sheet starts at 13:30 at the
    // earliest, so the two cannot overlap.
    const int morning = minutes(8 * 60, 4, 15);
    sheet.served = {{at(day, morning), at(day, morning + 3 * 60 + 30)}};
    const int later = minutes(13 * 60 + 30, 4, 15);
    afternoon.served = {{at(day, later), at(day, later + 4 * 60)}};
    return {sheet, afternoon};
}

// Draws the details of one CSA, derives its dates and hours from them, and adds the service row
// before its description and activities. The number must be unique for this employee, client and
// day, as it completes the key.
void ServiceWriter::writeSheet(const Employee& employee, QDate day, const Sheet& sheet,
                               const QString& number) {
    const qint64 daysAgo = day.daysTo(m_world.referenceDate);

    const Client& client = m_world.clients.at(sheet.client);
    const int versionIndex = m_random.pick(client.versions);
    const ProposalVersion& version = m_world.versions.at(versionIndex);
    const Service& service = m_random.pick(version.services);
    // Uses the same proposal version as the service row, so that the record has a matching agenda
    // entry. A second sheet with the same client and version shares the entry already made.
    addAgenda(employee, day, sheet.client, versionIndex);

    const Branch* branch = m_random.percent(90) ? &m_random.pick(client.branches) : nullptr;
    QString representativeCode;
    QString representativeName;
    // One roll covers three cases: 85% have code and name, 5% the name alone, and 10% neither,
    // which leaves both columns null.
    const int representativeRoll = m_random.between(1, 100);
    if (representativeRoll <= 90) {
        const Representative& representative = m_random.pick(client.representatives);
        representativeName = representative.name;
        if (representativeRoll <= 85)
            representativeCode = representative.code; // else given by name alone
    }

    // A project of the client in which the employee has planned items.
    const Project* project = nullptr;
    QList<const ScheduleItem*> items;
    // The 80% draw is made for each item of this employee, not once per project. With three such
    // items a project is passed over in only 0.2 * 0.2 * 0.2 = 0.8% of cases, and then the next
    // project gets its turn.
    for (int p : client.projects) {
        for (int i : m_world.projects.at(p).items) {
            if (m_world.items.at(i).employee == employee.code && m_random.percent(80)) {
                project = &m_world.projects.at(p);
                break;
            }
        }
        if (project)
            break;
    }
    // Collects the employee's items in the chosen project, including those that lost the draw
    // above. The list is therefore empty exactly when there is no project, which addWork uses to
    // choose between project and general work.
    if (project) {
        for (int i : project->items) {
            if (m_world.items.at(i).employee == employee.code)
                items.append(&m_world.items.at(i));
        }
    }
    const QString reference = project
                                  ? project->name.left(50)
                                  : (m_random.percent(90) ? m_random.pick(serviceReferences()) : QString());

    // Billing starts as a copy of the served shifts: 85% stay equal, 10% start each shift 15
    // minutes later, and 5% are emptied. Shifts last at least three hours, so the later entry
    // cannot pass the exit. A full day of 8:00 served is then billed as 7:30.
    QList<Shift> billed = sheet.served;
    const int billingRoll = m_random.between(1, 100);
    if (billingRoll > 95) {
        billed.clear(); // not billed at all
    } else if (billingRoll > 85) {
        for (Shift& shift : billed)
            shift.entry = shift.entry.addSecs(15 * 60);
    }
    qint64 servedMs = 0;
    for (const Shift& shift : sheet.served)
        servedMs += shift.ms();
    qint64 billedMs = 0;
    for (const Shift& shift : billed)
        billedMs += shift.ms();

    // The situation depends on age. "R" arises only in the branch that obtained a CHT, so such a
    // record carries a CHT number; "C" and "P" may occur there too and keep the number as well.
    QString situation;
    QVariant cht = text({});
    if (daysAgo <= 7) {
        situation = m_random.percent(80) ? QStringLiteral("P") : QStringLiteral("C");
    } else if (daysAgo <= 40) {
        // The draw comes first, so a CHT is created only for records that will use it. The
        // assignment inside the condition matters: when the numbers have run out, chtFor returns
        // null and the last branch decides. Past 40 days the service month is already over, as its
        // CHT requires.
        situation = m_random.percent(90) ? QStringLiteral("C") : QStringLiteral("P");
    } else if (m_random.percent(70) && !(cht = chtFor(sheet.client, day)).isNull()) {
        const int roll = m_random.between(1, 100);
        situation =
            roll <= 80 ? QStringLiteral("R") : (roll <= 98 ? QStringLiteral("C") : QStringLiteral("P"));
    } else {
        situation = m_random.percent(95) ? QStringLiteral("C") : QStringLiteral("P");
    }

    // Upper bound for the generated times of entry, change and audit, so that recent records are
    // not stamped days after the reference date.
    const QDateTime latest = at(m_world.referenceDate, 23 * 60 + 59);
    const QDateTime included =
        std::min(sheet.served.last().exit.addSecs(60 * m_random.between(10, 90)), latest);
    const QString enteredBy = m_random.pick(m_world.entryOperators);

    QString verdict;
    QString remark;
    const int auditRoll = m_random.between(1, 100);
    // Records older than 7 days get CO in 50% of cases, NC in 10%, NR in 5% and no verdict in 35%.
    // Newer ones get CO in 15% and otherwise none.
    if (daysAgo > 7)
        verdict = auditRoll <= 50   ? QStringLiteral("CO")
                  : auditRoll <= 60 ? QStringLiteral("NC")
                  : auditRoll <= 65 ? QStringLiteral("NR")
                                    : QString();
    else if (auditRoll <= 15)
        verdict = QStringLiteral("CO");
    if (verdict == QLatin1String("NC"))
        remark = m_random.pick(auditRemarks());
    QString auditor;
    QDateTime audited;
    if (!verdict.isEmpty()) {
        auditor = m_random.pick(m_world.auditors);
        audited =
            std::min(at(day.addDays(m_random.between(1, 6)), 9 * 60 + 15 * m_random.between(0, 32)), latest);
        // Entry and audit can both be capped to the same 23:59. The audit then moves to one minute
        // after the entry, which keeps their order.
        audited = std::max(audited, included.addSecs(60));
    }
    QString changedBy;
    QDateTime changed;
    // Counts the insertion, the move away from "P" and the audit, so it ends between 1 and 3. It
    // fills the record's version column.
    int writes = 1;
    if (situation != QLatin1String("P")) {
        changedBy = enteredBy;
        changed = std::min(included.addDays(1), latest);
        ++writes;
    }
    if (!verdict.isEmpty()) {
        // The later event supplies the name and time of the last change. With a change on Tuesday
        // at 18:00, an audit on Tuesday at 10:00 leaves it in place and one on Wednesday replaces
        // it. The audit counts as a write in both cases.
        if (!changed.isValid() || audited > changed) {
            changedBy = auditor;
            changed = audited;
        }
        ++writes;
    }

    // A record in "P" has no approved hours yet, so it gets a typed null instead of zero. An
    // unbilled record in another situation gets 0.0. Commission is the billed time, or half of it
    // in 20% of cases.
    const QVariant approved =
        situation == QLatin1String("P") ? QVariant(QMetaType::fromType<double>()) : hours(billedMs);
    const QVariant commission = situation == QLatin1String("P")
                                    ? QVariant(QMetaType::fromType<double>())
                                    : hours(m_random.percent(80) ? billedMs : billedMs / 2);
    // Based on served time, not billed time: 9:15 served gives 1.25 hours, and a day below eight
    // hours gives 0 instead of a negative value.
    const QVariant extra = hours(std::max<qint64>(0, servedMs - 8 * kMsPerHour));
    // A shift that does not exist gives a null timestamp. A half day thus leaves the second pair
    // empty, and an unbilled record leaves the four billing columns empty.
    const auto servedAt = [&](int shift, bool exit) {
        return shift < sheet.served.size()
                   ? timestampValue(exit ? sheet.served.at(shift).exit : sheet.served.at(shift).entry)
                   : timestampValue({});
    };
    const auto billedAt = [&](int shift, bool exit) {
        return shift < billed.size() ? timestampValue(exit ? billed.at(shift).exit : billed.at(shift).entry)
                                     : timestampValue({});
    };

    // The five leading columns shared by the service, description and activity tables, in the
    // order of their column lists. Changing this order affects all three.
    const QList<QVariant> key = {employee.company, employee.code, client.code, dateValue(day), number};
    // Five key values and 34 others must line up with the 39 columns named in the constructor. A
    // value added or moved here needs the same change there.
    m_services.add(key + QList<QVariant>{servedAt(0, false),
                                         servedAt(0, true),
                                         servedAt(1, false),
                                         servedAt(1, true),
                                         billedAt(0, false),
                                         billedAt(0, true),
                                         billedAt(1, false),
                                         billedAt(1, true),
                                         branch ? QVariant(branch->number) : text({}),
                                         text(representativeCode),
                                         text(representativeName),
                                         version.proposal,
                                         version.version,
                                         service.type,
                                         service.sequence,
                                         service.number,
                                         project ? QVariant(project->filial) : text({}),
                                         project ? QVariant(project->code) : text({}),
                                         project ? QVariant(project->latestBaseline) : text({}),
                                         text(reference),
                                         situation,
                                         cht,
                                         approved,
                                         commission,
                                         extra,
                                         timestampValue(included),
                                         enteredBy,
                                         text(verdict),
                                         text(remark),
                                         text(auditor),
                                         timestampValue(audited),
                                         text(changedBy),
                                         timestampValue(changed),
                                         writes});
    ++m_records;

    if (m_random.percent(97))
        m_descriptions.add(key + QList<QVariant>{rtfDocument(
                                     descriptionOf(sheet, branch ? branch->name : client.tradeName))});
    // Records in "P" have activities in only half the cases; the others always do.
    if (situation != QLatin1String("P") || m_random.percent(50))
        writeActivities(key, sheet, items);

    // Comes last so that a commit falls between two CSAs and does not separate a service row from
    // its description or activities.
    if (m_records % m_commitEvery == 0)
        checkpoint();
}

QStringList ServiceWriter::descriptionOf(const Sheet& sheet, const QString& place) {
    QStringList paragraphs = {QStringLiteral("Atendimento em ") + place + QLatin1Char('.')};
    const int sentences = m_random.between(1, 3);
    for (int i = 0; i < sentences; ++i)
        paragraphs.append(m_random.pick(workSentences()) + QLatin1Char('.'));
    // Only the night shift changes date between first entry and last exit, so only it gets this
    // closing sentence.
    if (sheet.served.last().exit.date() != sheet.served.first().entry.date())
        paragraphs.append(QStringLiteral("Plantão noturno: atendimento encerrado após a meia-noite."));
    return paragraphs;
}

// Splits the served time into activities without overlap and writes one row for each. The key is
// that of the service row, and the start time then tells the activities of one CSA apart.
void ServiceWriter::writeActivities(const QList<QVariant>& key, const Sheet& sheet,
                                    const QList<const ScheduleItem*>& items) {
    QList<Activity> activities;
    for (int s = 0; s < sheet.served.size(); ++s) {
        const Shift& shift = sheet.served.at(s);
        if (s == 1 && sheet.lunch) {
            // The break leaves one minute free on both sides: an exit at 12:00 and a return at
            // 13:00 give 12:01 to 12:59.
            const QDateTime start = sheet.served.at(0).exit.addSecs(60);
            const QDateTime end = shift.entry.addSecs(-60);
            if (start < end)
                activities.append({start, end, nullptr, &generalOfKind('A')});
        }
        const qint64 minutesLong = shift.ms() / 60000;
        if (minutesLong >= 120 && m_random.percent(50)) {
            // Integer division puts the boundary at half the shift, rounded down to a quarter of
            // an hour. For 225 minutes from 8:00, 225 / 30 = 7 and 7 * 15 = 105, so the parts are
            // 8:00 to 9:44 and 9:45 to 11:45.
            const QDateTime boundary = shift.entry.addSecs(60 * 15 * (minutesLong / 30));
            addWork(activities, shift.entry, boundary.addSecs(-60), items);
            addWork(activities, boundary, shift.exit, items);
        } else {
            addWork(activities, shift.entry, shift.exit, items);
        }
    }
    for (const Activity& activity : activities) {
        QList<QVariant> row = key;
        row << timestampValue(activity.start) << timestampValue(activity.end);
        // Both branches append ten values after the key and the two times, to fill the 17 columns.
        // Project work fills the schedule columns and leaves the general code and kind null;
        // general work does the reverse. Progress is 5 to 100 in steps of 5.
        if (activity.item) {
            const ScheduleItem& item = *activity.item;
            row << item.description << 5.0 * m_random.between(1, 20) << item.filial << item.project
                << item.baseline << item.scheduleVersion << item.sequence << text({}) << QStringLiteral("S")
                << text({});
        } else {
            const GeneralActivity& general = *activity.general;
            row << QString::fromUtf8(general.name) << 0.0 << text({}) << text({}) << text({}) << text({})
                << text({}) << QString::fromLatin1(general.code) << QString(QLatin1Char(general.billed))
                << QString(QLatin1Char(general.kind));
        }
        m_activities.add(row);
    }
}

// In 3% of cases the time goes to a general activity of kind S, even if project items exist.
// Otherwise an item is picked, or kind O when there is none.
void ServiceWriter::addWork(QList<Activity>& activities, QDateTime start, QDateTime end,
                            const QList<const ScheduleItem*>& items) {
    if (m_random.percent(3))
        activities.append({start, end, nullptr, &generalOfKind('S')});
    else if (!items.isEmpty())
        activities.append({start, end, m_random.pick(items), nullptr});
    else
        activities.append({start, end, nullptr, &generalOfKind('O')});
}

// The vocabulary must hold at least one activity of each kind asked for here (A, S and O), because
// pick needs a list that is not empty.
const GeneralActivity& ServiceWriter::generalOfKind(char kind) {
    QList<const GeneralActivity*> matching;
    for (const GeneralActivity& activity : generalActivities()) {
        if (activity.kind == kind)
            matching.append(&activity);
    }
    return *m_random.pick(matching);
}

// Client and version are indexes into the world's lists, not codes. A repeated combination on the
// same day is ignored and uses up no contact number. The slash keeps client 1 with version 23
// apart from client 12 with version 3.
void ServiceWriter::addAgenda(const Employee& employee, QDate day, int client, int version) {
    const ProposalVersion& proposal = m_world.versions.at(version);
    const QString agendaKey =
        employee.code + QString::number(client) + QLatin1Char('/') + QString::number(version);
    if (m_agendaOfDay.contains(agendaKey))
        return;
    m_agendaOfDay.insert(agendaKey);
    const Client& owner = m_world.clients.at(client);
    m_agenda.add({employee.code, dateValue(day), owner.code, proposal.proposal, proposal.version,
                  padded(++m_contacts, 10), m_random.pick(owner.branches).address});
}

// Returns the CHT of a client for the month of the given day and creates it at the first request.
// Later requests for that month get the same number, and a null means that the numbers are used
// up.
QVariant ServiceWriter::chtFor(int client, QDate day) {
    // Year * 12 + month differs for each month: December 2023 gives 24288 and January 2024 gives
    // 24289. It stays below 100000, so the values of two clients do not meet.
    const qint64 key = qint64(client) * 100000 + day.year() * 12 + day.month();
    const auto found = m_chtNumbers.constFind(key);
    if (found != m_chtNumbers.constEnd())
        return *found;
    if (m_chtNumbers.size() >= kMaxChtNumber)
        return text({});
    const QString number = padded(m_chtNumbers.size() + 1, 5);
    // A CHT is dated from the 1st to the 4th of the month after the service, at 9:00.
    const QDate monthAfter = QDate(day.year(), day.month(), 1).addMonths(1);
    const QDateTime generated =
        std::min(at(monthAfter.addDays(m_random.between(0, 3)), 9 * 60), at(m_world.referenceDate, 8 * 60));
    m_chts.add({number, m_world.clients.at(client).code, timestampValue(generated),
                m_random.pick(m_world.supervisors)});
    m_chtNumbers.insert(key, number);
    return number;
}

// Adds only agenda entries, one for each employee not dismissed on each weekday ahead. No records
// are counted here, so no checkpoint follows until finish().
void ServiceWriter::writeFutureAgenda(int days) {
    for (int d = 1; d <= days; ++d) {
        const QDate day = m_world.referenceDate.addDays(d);
        m_agendaOfDay.clear();
        if (day.dayOfWeek() > 5)
            continue;
        for (const Employee& employee : m_world.employees) {
            if (employee.dismissed.isValid())
                continue;
            const int client = m_random.pick(employee.clients);
            addAgenda(employee, day, client, m_random.pick(m_world.clients.at(client).versions));
        }
    }
}

// The flushes must precede the commit, or buffered rows would fall into the next transaction. The
// order between tables rests on the links set in the constructor, also for the CHTs, which are not
// named here.
void ServiceWriter::checkpoint() {
    m_agenda.flush();
    m_descriptions.flush();
    m_activities.flush();
    m_services.flush();
    m_transaction->commit();
    m_transaction.emplace(m_db);
}

// Must be the last call, since it leaves no transaction for a further checkpoint. The totals are
// read after the flush so that they include the last buffered rows.
ServiceTotals ServiceWriter::finish() {
    checkpoint();
    m_transaction.reset();
    return {m_services.rowsWritten(), m_activities.rowsWritten(), m_agenda.rowsWritten()};
}

} // namespace

// With a positive target, days are taken back to the hiring date until the target is met, and
// firstDay plays no part. With a target of 0 the amount is open and firstDay ends the walk.
ServiceTotals writeServiceRecords(const QSqlDatabase& db, SeedRandom& random, const World& world,
                                  QDate firstDay, qint64 target, int commitEvery) {
    // One employee after the other, so that rows reach the key indexes in nearly ascending order.
    ServiceWriter writer(db, random, world, commitEvery);
    const qint64 employees = world.employees.size();
    qint64 written = 0;
    for (qint64 e = 0; e < employees; ++e) {
        const Employee& employee = world.employees.at(e);
        // With a target, the CSAs still missing are shared among the employees still to come.
        const qint64 quota = target > 0 ? (target - written + employees - e - 1) / (employees - e)
                                        : std::numeric_limits<qint64>::max();
        qint64 own = 0;
        for (QDate day = world.referenceDate; own < quota && day >= employee.hired; day = day.addDays(-1)) {
            if (target == 0 && day < firstDay)
                break;
            own += writer.writeEmployeeDay(employee, day, quota - own);
        }
        written += own;
    }
    // Batches committed by earlier checkpoints stay in the database when this is thrown.
    if (target > 0 && written < target)
        throw DatabaseError(
            QStringLiteral("Não há funcionários suficientes para gerar %1 CSAs.").arg(target));
    writer.writeFutureAgenda(14);
    return writer.finish();
}

} // namespace csa::serverdb::demo

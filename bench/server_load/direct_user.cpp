/*
 * Plays one user of the direct reference, running the audit cycle on a connection of its own. A
 * cycle lists the CSAs of a period, picks one the user may audit, reads its details and writes a
 * verdict in a transaction. The key and audit values seen in the list travel along in a ListedCsa:
 * the key is bound to every later statement, and the audit values let the write notice that
 * someone else came first. Calls are timed into the tally, where a lost race is a conflict and a
 * refused write an error.
 */
#include "direct_user.h"

#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/data/errors.h"
#include "csa/methods/statements.h"
#include "csa/serverdb/sql_values.h"
#include "list_select.h"

#include <algorithm>

namespace {

namespace statements = csa::methods::statements;

// The server's statements of the cycle as the C interfaces take them.
struct CycleStatements {
    QByteArray description = statements::descriptionSelect().toUtf8();
    QByteArray horario = statements::horarioSelect().toUtf8();
    QByteArray activities = statements::activitiesSelect().toUtf8();
    QByteArray locked = statements::lockedSelect(false).toUtf8();
    QByteArray lockedRows = statements::lockedSelect(true).toUtf8();
    QByteArray rights = statements::rightsSelect().toUtf8();
    QByteArray update = statements::auditUpdate().toUtf8();
};

// Built once for all users; C++ makes this initialisation safe between threads. After the first
// use, no timed call pays for composing the texts.
const CycleStatements& cycleStatements() {
    static const CycleStatements texts;
    return texts;
}

// The order is that of the key placeholders, because the values picked by these names are bound
// just as they come.
const QStringList kKeyFields{QStringLiteral("CDEMPRESA"), QStringLiteral("CDFUNC"),
                             QStringLiteral("CDCLIENTE"), QStringLiteral("DTSERVPREST"),
                             QStringLiteral("NRSERVPREST")};
// The auditor has to stay third, as cycle() takes its column by index 2.
const QStringList kAuditFields{QStringLiteral("IDRESUAUDITCSA"), QStringLiteral("DSOBSAUDITCSA"),
                               QStringLiteral("CDOPERAUDITCSA"), QStringLiteral("DTHRAUDITCSA")};

// Where the fields are among the columns of the list (the layout of cdsServPres).
QList<int> listColumns(const QStringList& fields) {
    QList<int> columns;
    for (const QString& field : fields)
        columns.append(
            int(std::find_if(csa::layouts::cdsServPres().cbegin(), csa::layouts::cdsServPres().cend(),
                             [&field](const csa::FieldDef& def) { return def.name == field; }) -
                csa::layouts::cdsServPres().cbegin()));
    return columns;
}

// ... and among those of the locked row.
QList<int> storedColumns(const QStringList& fields) {
    QList<int> columns;
    for (const QString& field : fields)
        columns.append(int(statements::lockedFields().indexOf(field)));
    return columns;
}

// Copies the values out, since the row is valid only while the visitor runs.
DirectValues valuesAt(const DirectRow& row, const QList<int>& columns) {
    DirectValues values;
    for (const int column : columns)
        values.append(row.value(column));
    return values;
}

DirectValues picked(const DirectValues& values, const QList<int>& columns) {
    DirectValues chosen;
    for (const int column : columns)
        chosen.append(values[column]);
    return chosen;
}

// Wraps each text as a present value, so none of them is bound as null.
DirectValues texts(const QByteArrayList& values) {
    return {values.cbegin(), values.cend()};
}

} // namespace

// The index sets this user's choices apart from those of the others, who share the same plan.
DirectUser::DirectUser(const DirectTarget& target, int index)
    : m_db(DirectConnection::open(target.database))
    , m_choices(target.plan, index)
    , m_locksRows(target.database.backend == csa::serverdb::Backend::Postgresql) {}

void DirectUser::cycle(const LoadWindow& window, LoadTally& tally) {
    // The columns are the same for every user, so they are looked up once and not in each cycle.
    static const QList<int> keyColumns = listColumns(kKeyFields);
    static const QList<int> auditColumns = listColumns(kAuditFields);
    static const int auditorColumn = auditColumns[2];
    const QDate first = m_choices.firstDay();
    const csa::bench::ListSelect select = csa::bench::listSelect(first, AuditChoices::lastDay(first));
    ListedCsa chosen;
    qint64 candidates = 0;
    qint64 rows = 0;
    const bool measured = timedCall(CallKind::List, window, tally, [&] {
        rows = m_db->run(select.sql.toUtf8(), texts(select.texts()), [&](const DirectRow& row) {
            if (!m_choices.mayAudit(QString::fromUtf8(row.text(auditorColumn))))
                return;
            // Picks while the rows stream past, without storing them. With three candidates the
            // first is kept at once, survives the second with chance 1/2 and the third with 2/3,
            // which makes 1/3 for each.
            if (m_choices.below(++candidates) == 0) // each candidate kept with the same chance
                chosen = {valuesAt(row, keyColumns), valuesAt(row, auditColumns)};
        });
    });
    // Rows count only for a measured list, so that the total matches the latency samples it is
    // later divided by.
    if (measured)
        tally.listedRows += rows;
    // Nothing in this period may be audited by this user, so there is no key for the calls below
    // and the cycle ends after its list.
    if (candidates == 0)
        return;
    // No visitor is needed: run reads every value even when nobody looks at the rows.
    timedCall(CallKind::Description, window, tally,
              [&] { m_db->run(cycleStatements().description, chosen.key); });
    timedCall(CallKind::Horario, window, tally, [&] { m_db->run(cycleStatements().horario, chosen.key); });
    timedCall(CallKind::Activities, window, tally,
              [&] { m_db->run(cycleStatements().activities, chosen.key); });
    bool written = false;
    // Only the write is guarded; an error in one of the reads above leaves cycle() for its caller.
    try {
        timedCall(CallKind::Post, window, tally, [&] { written = writeVerdict(chosen); });
    } catch (const csa::Error& error) { // the write refused (SQLite's busy time-out): the user goes on
        tally.addError(error.message());
        return;
    }
    if (!written)
        ++tally.conflicts;
}

// Returns false when the CSA changed since it was listed, and throws when the database or the
// rights refuse. Either way the transaction is left uncommitted and its destructor rolls back.
bool DirectUser::writeVerdict(const ListedCsa& csa) {
    static const QList<int> auditColumns = storedColumns(kAuditFields);
    static const QList<int> writableColumns = storedColumns(statements::writableFields());
    static const int versionColumn = int(statements::lockedFields().indexOf(QStringLiteral("NRVERSAOCSA")));
    // Drawn before the transaction opens, so no lock is held meanwhile.
    const AuditChoices::Verdict verdict = m_choices.nextVerdict();
    DirectTransaction transaction(*m_db);
    DirectValues stored;
    m_db->run(m_locksRows ? cycleStatements().lockedRows : cycleStatements().locked, csa.key,
              [&](const DirectRow& row) {
                  for (int column = 0; column < row.columnCount(); ++column)
                      stored.append(row.value(column));
              });
    // Stops if the CSA is gone or its audit differs from what the list showed. The comparison is
    // on text and keeps null and empty apart.
    if (stored.isEmpty() || picked(stored, auditColumns) != csa.audit)
        return false;
    const QByteArray auditor = m_choices.auditor().toUtf8();
    // Several rows are as good as one here. A missing right is thrown, so cycle() counts it as an
    // error and not as a conflict.
    if (m_db->run(cycleStatements().rights, {auditor, QByteArray("AUDP")}) == 0)
        throw csa::Error(QStringLiteral("The auditor may not audit"));
    const QByteArray now = csa::serverdb::timestampValue(csa::nowWallClock()).toString().toUtf8();
    // Starts from the row as read, so the fields this verdict does not touch are written back
    // unchanged.
    DirectValues values = picked(stored, writableColumns);
    // A field's index in writableFields is its place in the values too, because they were picked
    // in that order.
    const auto set = [&values](const char* field, const QByteArray& value) {
        values[statements::writableFields().indexOf(QLatin1String(field))] = value;
    };
    set("IDRESUAUDITCSA", verdict.result.toUtf8());
    set("DSOBSAUDITCSA", verdict.observation.toUtf8());
    set("CDOPERAUDITCSA", auditor);
    set("DTHRAUDITCSA", now);
    // Completes the list in placeholder order: operator, time, key, version read. The same time
    // goes into the audit and the alteration fields.
    values << auditor << now << csa.key << stored[versionColumn];
    // No changed row means that the version is no longer the one read, which is a conflict like
    // the one above.
    if (m_db->run(cycleStatements().update, values) != 1)
        return false;
    transaction.commit();
    return true;
}

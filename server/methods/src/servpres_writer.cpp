/*
 * Applies insertions, changes and deletions of CSAs to SERVPREST. apply sends each row to insert,
 * modify or remove; the last two lock the stored row, compare it with what the packet read, check
 * the rules and then write on condition that the version is still the one they read. insert has no
 * stored row to compare, so it checks the packet's values and takes a number just before writing.
 * insert and modify add their keys to m_written, through which a later description row finds its
 * CSA. readAhead runs before all this and prepares the same SQL texts that the writer then uses.
 */
#include "servpres_writer.h"

#include "code_list.h"
#include "csa/contracts/layouts.h"
#include "csa/data/datetime.h"
#include "csa/methods/statements.h"
#include "csa/serverdb/sql_values.h"
#include "packet_rows.h"
#include "servpres_fields.h"
#include "servpres_values.h"
#include "statement_cache.h"
#include "stored_values.h"

#include <algorithm>

namespace csa::methods {

namespace {

const QString kAudit = QStringLiteral("AUDP");
const QString kDelete = QStringLiteral("ACSA");
// With today the 15th, a service date of the 8th is 7 days back and passes; the 7th is 8 days back
// and needs the "ACSA" right.
constexpr int kMaxDaysBack = 7;

// The CSA's stored row, locked where the database locks rows.
const QString& lockSql(const QSqlDatabase& db) {
    return statements::lockedSelect(locksRows(db));
}

const QString& deleteSql() {
    // An empty CsaKey is enough here because the text holds placeholders; the values come from
    // key.values() at each run, followed by the version.
    static const QString sql = QStringLiteral("DELETE FROM SERVPREST WHERE ") +
                               CsaKey().condition(QStringLiteral("SERVPREST")) +
                               QStringLiteral(" AND NRVERSAOCSA = ?");
    return sql;
}

// Whether a change of a CSA carries a verdict or an observation (the operator then needs "AUDP").
bool audits(const ChangedRow& row) {
    // Kept in a local so that both iterators below come from the same list.
    const QStringList fields = row.carriedFields();
    return std::any_of(fields.cbegin(), fields.cend(), [&row](const QString& field) {
        return servPresRole(field) == FieldRole::Audit && row.changes(field);
    });
}

void checkLengths(const CsaValues& values, const QStringList& fields) {
    const FieldDefs& layout = layouts::cdsServPres();
    for (const QString& field : fields) {
        const FieldDef& def = layout[fieldIndex(layout, field.toLatin1().constData())];
        // A text of exactly the layout's size passes. Other types are not measured.
        if (def.type == FieldType::String && values.value(field).toString().size() > def.size)
            throw refusal(
                QStringLiteral("O campo %1 aceita no máximo %2 caracteres.").arg(field).arg(def.size));
    }
}

void checkVerdict(const CsaValues& values) {
    // The empty verdict is allowed, so an observation can be stored without one. "NC" is the
    // verdict that requires an observation, and one made of spaces does not count.
    static const QStringList verdicts{QString(), QStringLiteral("CO"), QStringLiteral("NC"),
                                      QStringLiteral("NR")};
    const QString verdict = textOf(values, QStringLiteral("IDRESUAUDITCSA"));
    if (!verdicts.contains(verdict))
        throw refusal(QStringLiteral("Resultado de auditoria inválido: %1.").arg(verdict));
    if (verdict == QLatin1String("NC") && textOf(values, QStringLiteral("DSOBSAUDITCSA")).trimmed().isEmpty())
        throw refusal(QStringLiteral("Observação sobre auditoria deve ser informada."));
}

// A CSA with a number in NRSEQUCHT can no longer be deleted, and modify then accepts only audit
// changes.
bool hasCht(const CsaValues& stored) {
    return !textOf(stored, QStringLiteral("NRSEQUCHT")).isEmpty();
}

} // namespace

// The statement cache finds statements by their text, so the SQL prepared here has to be the same
// that lockStored, modify and remove run. Without a cache for the connection prepareKept does
// nothing.
void readAhead(const QSqlDatabase& db, OperatorRights& rights, const QList<ChangedRow>& rows) {
    for (const ChangedRow& row : rows) {
        switch (row.kind()) {
        case RowChange::Kind::Insert:
            // An insertion may need both rights: "AUDP" if it carries an audit, "ACSA" if its date
            // is too far back.
            rights.readAhead({kAudit, kDelete});
            break;
        case RowChange::Kind::Modify:
            prepareKept(db, lockSql(db));
            prepareKept(db, statements::auditUpdate());
            if (audits(row))
                rights.readAhead({kAudit});
            break;
        case RowChange::Kind::Delete:
            prepareKept(db, lockSql(db));
            prepareKept(db, deleteSql());
            rights.readAhead({kDelete});
            break;
        }
    }
}

// m_history is built from m_db and m_now, which works because the class declares them before it;
// the parameter now has already been moved from at that point. The rights are held by reference
// and must outlive the writer.
ServPresWriter::ServPresWriter(QSqlDatabase db, OperatorRights& rights, QDateTime now, QString clientAddress)
    : m_db(std::move(db))
    , m_rights(rights)
    , m_now(std::move(now))
    , m_history(m_db, rights.operatorCode(), m_now, std::move(clientAddress)) {}

void ServPresWriter::apply(const ChangedRow& row) {
    switch (row.kind()) {
    case RowChange::Kind::Insert:
        insert(row);
        return;
    case RowChange::Kind::Modify:
        modify(row);
        return;
    case RowChange::Kind::Delete:
        remove(row);
        return;
    }
}

CsaValues ServPresWriter::lockStored(const CsaKey& key) const {
    const KeptStatement query = runKept(m_db, lockSql(m_db), key.values());
    if (!query->next())
        throw conflictError();
    CsaValues stored;
    // Values are read by position, so lockedFields must list the columns in the order of the
    // locking SELECT.
    const QStringList& fields = statements::lockedFields();
    for (int i = 0; i < fields.size(); ++i)
        stored.insert(fields[i], query->value(i));
    return stored;
}

void ServPresWriter::checkUnchanged(const ChangedRow& row, const CsaValues& stored) const {
    for (const QString& field : servPresStoredFields()) {
        // Only fields that the packet carries are compared, by their layout type, so a stored
        // change in another field does not cause a conflict here.
        if (row.has(field) && !sameStoredValue(servPresType(field), stored.value(field), row.before(field)))
            throw conflictError();
    }
}

// Verdict and observation: the operator holds "AUDP" and the CSA is not another operator's audit; the
// server stamps who audited and when.
void ServPresWriter::applyAudit(CsaValues& values, const QString& previousAuditor) {
    if (!m_rights.holds(kAudit))
        throw refusal(QStringLiteral("Operador não tem permissão para auditar csa."));
    // An operator may change an audit of their own. insert passes an empty auditor, which skips
    // this test.
    if (!previousAuditor.isEmpty() && previousAuditor != m_rights.operatorCode())
        throw refusal(QStringLiteral("Esta CSA foi auditada por outro operador (%1).").arg(previousAuditor));
    // Reads the verdict and observation from values, so the caller must have put the new ones
    // there first.
    checkVerdict(values);
    values.insert(QStringLiteral("CDOPERAUDITCSA"), m_rights.operatorCode());
    values.insert(QStringLiteral("DTHRAUDITCSA"), m_now);
}

void ServPresWriter::modify(const ChangedRow& row) {
    const CsaKey key = keyBefore(row);
    const CsaValues stored = lockStored(key);
    checkUnchanged(row, stored);
    // Starts from the stored row because the update writes all writable fields; those that the
    // packet leaves alone keep their stored value.
    CsaValues values = stored;
    QSet<QString> touched;
    bool audited = false;
    for (const QString& field : row.carriedFields()) {
        if (!row.changes(field))
            continue;
        switch (servPresRole(field)) {
        case FieldRole::Key:
        case FieldRole::InsertReference:
        case FieldRole::ServerOwned:
            throw refusal(QStringLiteral("O campo %1 não pode ser alterado.").arg(field));
        // Skipped without a refusal, so a packet may carry changed names and texts along with a
        // real change.
        case FieldRole::Derived:
        case FieldRole::AuditStamp: // the server's own, and only for a change of the audit
            break;
        case FieldRole::Audit:
            audited = true;
            values.insert(field, row.after(field));
            break;
        case FieldRole::Reference:
            values.insert(field, row.after(field));
            // touched gathers reference changes only; it decides both the CHT rule and which
            // references are checked again.
            touched.insert(field);
            break;
        }
    }
    // A row that changes nothing but skipped fields ends here, with no write, no history and no
    // entry in m_written.
    if (!audited && touched.isEmpty())
        return;
    if (!touched.isEmpty() && hasCht(stored))
        throw refusal(QStringLiteral("CSA com CHT gerada: somente a auditoria pode ser alterada."));
    // Runs after the loop so that verdict and observation are both in place, whichever order the
    // packet carries them in.
    if (audited)
        applyAudit(values, textOf(stored, QStringLiteral("CDOPERAUDITCSA")));
    checkLengths(values, statements::writableFields());
    checkReferences(m_db, values, touched);
    // The bound values follow the placeholders: writable fields, operator and time, key, and last
    // the version that lockStored read.
    const int written =
        runWrite(m_db, statements::auditUpdate(),
                 boundValues(values, statements::writableFields()) +
                     QVariantList{m_rights.operatorCode(), serverdb::timestampValue(m_now)} + key.values() +
                     QVariantList{stored.value(QStringLiteral("NRVERSAOCSA"))});
    // No row written means that the version or the key no longer matches, so the CSA changed after
    // it was read.
    if (written != 1)
        throw conflictError();
    if (audited)
        m_history.recordAudit(key, stored, values);
    m_written.append(key);
}

void ServPresWriter::remove(const ChangedRow& row) {
    // The right is checked before the row is locked, so a refusal for lack of it touches no CSA.
    if (!m_rights.holds(kDelete))
        throw refusal(QStringLiteral("Operador não tem permissão para excluir csa."));
    const CsaKey key = keyBefore(row);
    const CsaValues stored = lockStored(key);
    checkUnchanged(row, stored);
    if (hasCht(stored))
        throw refusal(QStringLiteral("CSA com CHT gerada não pode ser excluída."));
    // The version read under lockStored guards the deletion in the same way as the update in
    // modify.
    const int deleted =
        runWrite(m_db, deleteSql(), key.values() + QVariantList{stored.value(QStringLiteral("NRVERSAOCSA"))});
    if (deleted != 1)
        throw conflictError();
    m_history.record(key, HistoryEvent::Deletion);
}

void ServPresWriter::insert(const ChangedRow& row) {
    // Values for these fields are tolerated but not used: the INSERT binds its own situation, time
    // and operator, and nextNumber gives the number.
    static const QStringList stampedByServer{QStringLiteral("IDSITSERVPREST"),
                                             QStringLiteral("DTINCLUSAOCSA"), QStringLiteral("CDOPERINCLCSA"),
                                             QStringLiteral("NRSERVPREST")};
    CsaValues values;
    for (const QString& field : servPresStoredFields()) {
        const QVariant value = row.after(field);
        // Null and empty text count as not given, but a number 0 reads as "0" and counts as given,
        // so a zero in another server-owned field is refused.
        const bool given = !value.isNull() && !value.toString().isEmpty();
        if (given && servPresRole(field) == FieldRole::ServerOwned && !stampedByServer.contains(field))
            throw refusal(QStringLiteral("O campo %1 não é informado na inclusão de uma CSA.").arg(field));
        values.insert(field, value);
    }
    CsaKey key = keyAfter(row);
    // All four parts are needed, since nextNumber counts within them.
    if (key.company.isEmpty() || key.employee.isEmpty() || key.client.isEmpty() || !key.date.isValid())
        throw refusal(QStringLiteral("Funcionário, cliente e data do serviço devem ser informados."));
    const QDate today = m_now.date();
    if (key.date > today)
        throw refusal(QStringLiteral("Data de serviço deve ser menor ou igual à data de hoje."));
    // Future dates are already refused, so the difference is never negative here.
    if (key.date.daysTo(today) > kMaxDaysBack && !m_rights.holds(kDelete))
        throw refusal(
            QStringLiteral("A diferença de dias entre a data de serviço e a data de hoje deve ser de, "
                           "no máximo, 7 dias."));
    // Replaces the packet's value with one made from the date alone, in step with the key.
    values.insert(QStringLiteral("DTSERVPREST"), wallClock(key.date));
    const bool audited = !textOf(values, QStringLiteral("IDRESUAUDITCSA")).isEmpty() ||
                         !textOf(values, QStringLiteral("DSOBSAUDITCSA")).isEmpty();
    // Drops whatever audit stamp the packet brought; applyAudit sets a new one if there is an
    // audit, and otherwise both columns stay without a value.
    values.remove(QStringLiteral("CDOPERAUDITCSA"));
    values.remove(QStringLiteral("DTHRAUDITCSA"));
    if (audited)
        applyAudit(values, QString());
    checkLengths(values, statements::writableFields());
    // Everything is new in an insertion, so all stored fields count as touched.
    checkReferences(m_db, values,
                    QSet<QString>(servPresStoredFields().cbegin(), servPresStoredFields().cend()));

    // Taken after all checks, so a refused insertion does not reach the lock on the employee.
    key.number = nextNumber(key);
    // This order must match key.values(), which supplies the first five bound values.
    const QStringList keyFields{QStringLiteral("CDEMPRESA"), QStringLiteral("CDFUNC"),
                                QStringLiteral("CDCLIENTE"), QStringLiteral("DTSERVPREST"),
                                QStringLiteral("NRSERVPREST")};
    const QStringList columns = keyFields + statements::writableFields();
    runWrite(m_db,
             QStringLiteral("INSERT INTO SERVPREST (") + columnList(columns) +
                 QStringLiteral(", IDSITSERVPREST, DTINCLUSAOCSA, CDOPERINCLCSA) VALUES (") +
                 placeholders(columns.size() + 3) + QStringLiteral(")"),
             key.values() + boundValues(values, statements::writableFields()) +
                 QVariantList{QStringLiteral("P"), serverdb::timestampValue(m_now), m_rights.operatorCode()});
    m_history.record(key, HistoryEvent::Insertion, {}, QStringLiteral("P"));
    if (audited)
        m_history.recordAudit(key, {}, values);
    // Keeps the number just assigned, which the description packet does not carry.
    m_written.append(key);
}

// The next number of the employee's CSAs at the client on that date. On PostgreSQL the employee's row
// is locked first, so that two insertions for the same employee take their numbers one after the other.
QString ServPresWriter::nextNumber(const CsaKey& key) const {
    // Run for its lock alone; the answer of exists is not used.
    if (locksRows(m_db))
        exists(m_db,
               QStringLiteral("SELECT CDFUNC FROM FUNCIONARIO WHERE CDFUNC = ?") +
                   forUpdate(m_db, QStringLiteral("FUNCIONARIO")),
               {key.employee});
    const KeptStatement query =
        runKept(m_db,
                QStringLiteral("SELECT MAX(NRSERVPREST) FROM SERVPREST WHERE CDEMPRESA = ?"
                               " AND CDFUNC = ? AND CDCLIENTE = ? AND DTSERVPREST = ?"),
                {key.company, key.employee, key.client, serverdb::dateValue(key.date)});
    // MAX over no rows yields one row with a null, which reads as 0, so the first CSA gets
    // "00001".
    const int last = query->next() ? query->value(0).toString().toInt() : 0;
    if (last >= 99999)
        throw refusal(QStringLiteral("Limite de CSAs do funcionário no cliente nessa data atingido."));
    // After 41 comes "00042". The zeros make text order equal to number order, so MAX finds the
    // highest number in a text column too; this holds up to the limit of 99999, the last with five
    // digits.
    return QStringLiteral("%1").arg(last + 1, 5, 10, QLatin1Char('0'));
}

// Records who changed the CSA and when, and counts the write.
void ServPresWriter::markChanged(const CsaKey& key) const {
    // applyDescription writes another table, so without this step the version of the CSA would not
    // show that its description changed.
    runWrite(m_db,
             QStringLiteral(
                 "UPDATE SERVPREST SET CDOPERALTERCSA = ?, DTHRALTERCSA = ?, NRVERSAOCSA = NRVERSAOCSA + 1"
                 " WHERE ") +
                 key.condition(QStringLiteral("SERVPREST")),
             QVariantList{m_rights.operatorCode(), serverdb::timestampValue(m_now)} + key.values());
}

} // namespace csa::methods

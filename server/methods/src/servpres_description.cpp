/*
 * Writes one row of the description packet to DESCSERVPREST. applyDescription settles the full key
 * through descriptionTarget, takes the CSA's row with lockStored, checks it, writes the text and
 * ends with markChanged on SERVPREST. descriptionTarget searches m_written, which insert and
 * modify fill, so a CSA row has to be applied before the description that belongs to it.
 */
#include "csa/serverdb/sql_values.h"
#include "packet_rows.h"
#include "servpres_values.h"
#include "servpres_writer.h"
#include "statement_cache.h"
#include "stored_values.h"

#include <algorithm>

namespace csa::methods {

namespace {

const QString kDescription = QStringLiteral("DSSERVPREST");

QString descriptionCondition() {
    return CsaKey().condition(QStringLiteral("DESCSERVPREST"));
}

} // namespace

// The description packet names its CSA without the number: it is the CSA of the same company, employee,
// client and date that this call inserted or changed, or else the only stored one.
CsaKey ServPresWriter::descriptionTarget(const ChangedRow& row) const {
    CsaKey key = row.kind() == RowChange::Kind::Insert ? keyAfter(row) : keyBefore(row);
    const auto sameCsa = [&key](const CsaKey& other) {
        return other.company == key.company && other.employee == key.employee && other.client == key.client &&
               other.date == key.date;
    };
    // Two matches in m_written leave the number open, so only a single match is taken; otherwise
    // the database decides.
    const auto written = std::find_if(m_written.cbegin(), m_written.cend(), sameCsa);
    if (written != m_written.cend() && std::count_if(m_written.cbegin(), m_written.cend(), sameCsa) == 1) {
        key.number = written->number;
        return key;
    }
    const KeptStatement query =
        runKept(m_db,
                QStringLiteral("SELECT NRSERVPREST FROM SERVPREST WHERE CDEMPRESA = ?"
                               " AND CDFUNC = ? AND CDCLIENTE = ? AND DTSERVPREST = ?"),
                {key.company, key.employee, key.client, serverdb::dateValue(key.date)});
    if (!query->next())
        throw conflictError();
    key.number = query->value(0).toString();
    // A second row means that company, employee, client and date do not single out one CSA, and
    // picking the first could put the text on the wrong one.
    if (query->next())
        throw refusal(QStringLiteral("A descrição não identifica a CSA: o funcionário tem mais de uma CSA no "
                                     "cliente nessa data."));
    return key;
}

void ServPresWriter::applyDescription(const ChangedRow& row) {
    const CsaKey key = descriptionTarget(row);
    const CsaValues stored = lockStored(key);
    if (!textOf(stored, QStringLiteral("NRSEQUCHT")).isEmpty())
        throw refusal(QStringLiteral("CSA com CHT gerada: a descrição não pode ser alterada."));
    // An insert brings no earlier text to compare. For the other kinds a missing row counts as a
    // null text.
    if (row.kind() != RowChange::Kind::Insert && row.has(kDescription)) {
        const KeptStatement current = runKept(
            m_db, QStringLiteral("SELECT DSSERVPREST FROM DESCSERVPREST WHERE ") + descriptionCondition(),
            key.values());
        const QVariant storedText = current->next() ? current->value(0) : QVariant();
        if (!sameStoredValue(FieldType::Blob, storedText, row.before(kDescription)))
            throw conflictError();
    }
    const QByteArray text =
        row.kind() == RowChange::Kind::Delete ? QByteArray() : row.after(kDescription).toByteArray();
    // An empty text is stored as no row at all, so a modify that clears the text ends like a
    // delete.
    if (text.isEmpty()) {
        runWrite(m_db, QStringLiteral("DELETE FROM DESCSERVPREST WHERE ") + descriptionCondition(),
                 key.values());
    } else if (runWrite(m_db,
                        QStringLiteral("UPDATE DESCSERVPREST SET DSSERVPREST = ? WHERE ") +
                            descriptionCondition(),
                        QVariantList{text} + key.values()) == 0) {
        runWrite(m_db,
                 QStringLiteral(
                     "INSERT INTO DESCSERVPREST (CDEMPRESA, CDFUNC, CDCLIENTE, DTSERVPREST, NRSERVPREST,"
                     " DSSERVPREST) VALUES (?, ?, ?, ?, ?, ?)"),
                 key.values() + QVariantList{text});
    }
    markChanged(key);
}

} // namespace csa::methods

/*
 * Hashes history rows, checks the chain they form and reads them by period and operator. Each
 * row's hash covers its own fields and the hash of the row before it in the same CSA, so a change
 * to one row shows either in that row or in the link from the next. HistoryWriter uses the same
 * historyHash when it writes, so both sides must agree on the fields, their order and their text
 * forms.
 */
#include "csa/methods/csa_history.h"
#include "csa/serverdb/sql_values.h"
#include "packet_rows.h"

#include <QCborArray>
#include <QCryptographicHash>
#include <QSqlQuery>

namespace csa::methods {

namespace {

// Marks the layout of the hashed fields, so that a later change of it cannot be mistaken for this one.
const QString kHashLayout = QStringLiteral("HISTSERVPREST/1");

// entryOf reads these columns by position, so the order here and the indexes there must change
// together.
const QString kColumns = QStringLiteral(
    "SELECT CDEMPRESA, CDFUNC, CDCLIENTE, DTSERVPREST, NRSERVPREST, NRSEQHIST, IDEVENTOHIST, DSANTERIORHIST,"
    " DSNOVOHIST, CDOPERADOR, DTHRHIST, DSENDERECOHIST, DSHASHANTHIST, DSHASHHIST FROM HISTSERVPREST");

// Part of the hashed content, so the format is fixed: a moment has to read back from the database
// with the same milliseconds it was hashed with, or its row no longer matches its hash.
QString momentText(const QDateTime& moment) {
    return moment.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

HistoryEntry entryOf(const QSqlQuery& query) {
    HistoryEntry entry;
    entry.company = query.value(0).toString();
    entry.employee = query.value(1).toString();
    entry.client = query.value(2).toString();
    entry.date = serverdb::timestampFromValue(query.value(3)).date();
    entry.number = query.value(4).toString();
    entry.sequence = query.value(5).toInt();
    entry.event = query.value(6).toString();
    entry.before = query.value(7).toString();
    entry.after = query.value(8).toString();
    entry.operatorCode = query.value(9).toString();
    entry.moment = serverdb::timestampFromValue(query.value(10));
    entry.address = query.value(11).toString();
    entry.previousHash = query.value(12).toString();
    entry.hash = query.value(13).toString();
    return entry;
}

// Compares the five key fields and leaves out the sequence, so it tells whether two neighbouring
// rows belong to one chain.
bool sameCsa(const HistoryEntry& one, const HistoryEntry& other) {
    return one.company == other.company && one.employee == other.employee && one.client == other.client &&
           one.date == other.date && one.number == other.number;
}

// Why the entry does not follow `previous` (nullptr before the first row of its CSA); empty when it does.
QString brokenBecause(const HistoryEntry& entry, const HistoryEntry* previous) {
    // The sequence is checked first because the next message names the previous row by number.
    // After row 3, row 4 is expected; finding row 5 reports that 4 was expected.
    const int expectedSequence = previous ? previous->sequence + 1 : 1;
    if (entry.sequence != expectedSequence)
        return QStringLiteral("o registro %1 era esperado: falta histórico antes deste.")
            .arg(expectedSequence);
    // The first row of a CSA must carry an empty previous hash, which is how HistoryWriter leaves
    // it.
    const QString expectedPrevious = previous ? previous->hash : QString();
    if (entry.previousHash != expectedPrevious)
        return QStringLiteral("o hash anterior gravado não é o hash do registro %1.")
            .arg(expectedSequence - 1);
    // The hash is computed again from the fields as read, including the stored previous hash.
    if (historyHash(entry) != entry.hash)
        return QStringLiteral(
            "o conteúdo do registro não confere com o seu hash: foi alterado fora do servidor.");
    return {};
}

} // namespace

QString historyHash(const HistoryEntry& entry) {
    // An array keeps the borders between fields: "ab", "c" and "a", "bc" encode differently,
    // though joined they would be the same text. The entry's own hash is left out, since it is the
    // result. Adding, removing or reordering a field changes the hash of the rows already stored.
    const QCborArray fields{kHashLayout,
                            entry.company,
                            entry.employee,
                            entry.client,
                            entry.date.toString(Qt::ISODate),
                            entry.number,
                            entry.sequence,
                            entry.event,
                            entry.before,
                            entry.after,
                            entry.operatorCode,
                            momentText(entry.moment),
                            entry.address,
                            entry.previousHash};
    return QString::fromLatin1(
        QCryptographicHash::hash(fields.toCborValue().toCbor(), QCryptographicHash::Sha256).toHex());
}

ChainCheck verifyHistory(const QSqlDatabase& db) {
    // The order matters for the check: it keeps the rows of one CSA together and in ascending
    // sequence, so comparing each row with the one before it is enough.
    QSqlQuery query = selectRows(
        db, kColumns + QStringLiteral(
                           " ORDER BY CDEMPRESA, CDFUNC, CDCLIENTE, DTSERVPREST, NRSERVPREST, NRSEQHIST"));
    ChainCheck check;
    std::optional<HistoryEntry> previous;
    while (query.next()) {
        HistoryEntry entry = entryOf(query);
        // A change of key starts a new chain. Rows 1 and 2 of one CSA followed by row 1 of another
        // count as 2 CSAs and 3 rows.
        const bool continues = previous && sameCsa(*previous, entry);
        if (!continues)
            ++check.csas;
        ++check.rows;
        const QString reason = brokenBecause(entry, continues ? &*previous : nullptr);
        if (!reason.isEmpty()) {
            // The check stops at the first broken row, which is already included in the counts.
            check.broken = BrokenLink{std::move(entry), reason};
            return check;
        }
        // Moved only now, after the last use of entry in this pass.
        previous = std::move(entry);
    }
    return check;
}

// An invalid date or an empty operator leaves that filter out. Rows are passed on one by one while
// the query is still open.
void readHistory(const QSqlDatabase& db, QDate from, QDate to, const QString& operatorCode,
                 const std::function<void(const HistoryEntry&)>& row) {
    // The condition that is always true lets each filter below start with AND, whichever of them
    // apply. Each filter adds its value together with its placeholder, which keeps the two in
    // step.
    QString sql = kColumns + QStringLiteral(" WHERE 1 = 1");
    QVariantList values;
    if (from.isValid()) {
        sql += QStringLiteral(" AND DTHRHIST >= ?");
        values << serverdb::dateValue(from);
    }
    if (to.isValid()) {
        sql += QStringLiteral(" AND DTHRHIST < ?");
        // The last day is included whole by stopping before the next one: up to 10 March means
        // before 11 March 00:00, so 23:59:59.999 still counts.
        values << serverdb::dateValue(to.addDays(1));
    }
    if (!operatorCode.isEmpty()) {
        sql += QStringLiteral(" AND CDOPERADOR = ?");
        values << operatorCode;
    }
    sql += QStringLiteral(
        " ORDER BY DTHRHIST, CDEMPRESA, CDFUNC, CDCLIENTE, DTSERVPREST, NRSERVPREST, NRSEQHIST");
    QSqlQuery query = selectRows(db, sql, values);
    while (query.next())
        row(entryOf(query));
}

} // namespace csa::methods

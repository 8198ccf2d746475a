/*
 * Appends rows to a CSA's history, each numbered and hashed after the last one stored. record
 * looks up that last row, completes the entry, hashes it and inserts it; recordAudit compares two
 * sets of values and calls record for what changed. The lookup and the insert are separate
 * statements, so they rely on the caller's write transaction to keep another writer from taking
 * the same number in between.
 */
#include "history_writer.h"

#include "csa/serverdb/sql_values.h"
#include "statement_cache.h"
#include "write_support.h"

namespace csa::methods {

namespace {

// The constructor cuts the address to this many characters before it is hashed, so the hash covers
// the same text that is stored.
constexpr qsizetype kAddressSize = 100;

const QString kVerdict = QStringLiteral("IDRESUAUDITCSA");
const QString kObservation = QStringLiteral("DSOBSAUDITCSA");

} // namespace

HistoryWriter::HistoryWriter(QSqlDatabase db, QString operatorCode, QDateTime now, QString address)
    : m_db(std::move(db))
    , m_operator(std::move(operatorCode))
    , m_now(std::move(now))
    , m_address(address.left(kAddressSize)) {}

void HistoryWriter::record(const CsaKey& key, HistoryEvent event, const QString& before,
                           const QString& after) {
    // Starts as the first row of a chain: sequence 1 and no previous hash. The event becomes the
    // single character that its enum value holds.
    HistoryEntry entry{key.company,
                       key.employee,
                       key.client,
                       key.date,
                       key.number,
                       1,
                       QString(QLatin1Char(static_cast<char>(event))),
                       before,
                       after,
                       m_operator,
                       m_now,
                       m_address,
                       {},
                       {}};
    {
        // The kept statement lives only in this block, so it is gone before the insert runs.
        const KeptStatement last = runKept(
            m_db,
            QStringLiteral("SELECT H.NRSEQHIST, H.DSHASHHIST FROM HISTSERVPREST H WHERE ") +
                key.condition(QStringLiteral("H")) + QStringLiteral(" ORDER BY H.NRSEQHIST DESC LIMIT 1"),
            key.values());
        // Without an earlier row the starting values stay, as verifyHistory expects of a first
        // row. After row 4 the new row gets 5 and the hash of row 4.
        if (last->next()) {
            entry.sequence = last->value(0).toInt() + 1;
            entry.previousHash = last->value(1).toString();
        }
    }
    // Computed only once the sequence and the previous hash are final, since both are hashed.
    entry.hash = historyHash(entry);
    runWrite(
        m_db,
        QStringLiteral("INSERT INTO HISTSERVPREST (CDEMPRESA, CDFUNC, CDCLIENTE, DTSERVPREST, NRSERVPREST,"
                       " NRSEQHIST, IDEVENTOHIST, DSANTERIORHIST, DSNOVOHIST, CDOPERADOR, DTHRHIST,"
                       " DSENDERECOHIST, DSHASHANTHIST, DSHASHHIST)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        key.values() + QVariantList{entry.sequence, entry.event, serverdb::optionalText(before),
                                    serverdb::optionalText(after), m_operator,
                                    serverdb::timestampValue(m_now), serverdb::optionalText(m_address),
                                    serverdb::optionalText(entry.previousHash), entry.hash});
}

// Unchanged texts write no row. If both changed, the verdict's row comes first and the
// observation's row is chained to it.
void HistoryWriter::recordAudit(const CsaKey& key, const CsaValues& stored, const CsaValues& written) {
    const QString verdictBefore = textOf(stored, kVerdict);
    const QString verdictAfter = textOf(written, kVerdict);
    const QString observationBefore = textOf(stored, kObservation);
    const QString observationAfter = textOf(written, kObservation);
    if (verdictBefore != verdictAfter)
        record(key, HistoryEvent::Verdict, verdictBefore, verdictAfter);
    if (observationBefore != observationAfter)
        record(key, HistoryEvent::Observation, observationBefore, observationAfter);
}

} // namespace csa::methods

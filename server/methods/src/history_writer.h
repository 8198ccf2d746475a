#pragma once

#include "csa/methods/csa_history.h"
#include "csa_key.h"
#include "reference_checks.h"

namespace csa::methods {

// Adds rows to the history of the CSAs inside the caller's write transaction, so that a write and the
// rows that record it are committed or rolled back together. Each row takes the next number of its CSA
// and the hash chained to the row before it.
class HistoryWriter {
public:
    HistoryWriter(QSqlDatabase db, QString operatorCode, QDateTime now, QString address);

    void record(const CsaKey& key, HistoryEvent event, const QString& before = {}, const QString& after = {});
    // An audit written over `stored` (empty for a new CSA): a row for a changed verdict and one for a
    // changed observation; their operator and moment are the audit's stamp.
    void recordAudit(const CsaKey& key, const CsaValues& stored, const CsaValues& written);

private:
    QSqlDatabase m_db;
    QString m_operator;
    QDateTime m_now;
    QString m_address;
};

} // namespace csa::methods

#pragma once

#include "changed_rows.h"
#include "csa_key.h"
#include "history_writer.h"
#include "reference_checks.h"
#include "write_support.h"

#include <QDateTime>
#include <optional>

namespace csa::methods {

// Applies the rows of the change packets of SetServPres inside the caller's transaction. Every row is
// matched against the CSA as stored: a CSA that is gone, or whose stored values differ from the values the
// packet read, was changed by someone else and the row is refused (csa::Error "conflict"). Rules and
// rights refuse with csa::Error "refused". The caller rolls back on any refusal. Insertions, audits and
// deletions leave their rows in the history, written with the client's address.
class ServPresWriter {
public:
    ServPresWriter(QSqlDatabase db, OperatorRights& rights, QDateTime now, QString clientAddress);

    // A row of the change packet of cdsServPres.
    void apply(const ChangedRow& row);
    // A row of the change packet of cdsDescServPres (servpres_description.cpp).
    void applyDescription(const ChangedRow& row);

private:
    void insert(const ChangedRow& row);
    void modify(const ChangedRow& row);
    void remove(const ChangedRow& row);

    CsaValues lockStored(const CsaKey& key) const;
    void checkUnchanged(const ChangedRow& row, const CsaValues& stored) const;
    void applyAudit(CsaValues& values, const QString& previousAuditor);
    QString nextNumber(const CsaKey& key) const;
    void markChanged(const CsaKey& key) const;
    CsaKey descriptionTarget(const ChangedRow& row) const;

    QSqlDatabase m_db;
    OperatorRights& m_rights;
    QDateTime m_now;
    QList<CsaKey> m_written; // CSAs inserted or modified by this packet
    HistoryWriter m_history;
};

// What applying the rows of cdsServPres will need, done before the write transaction begins: the
// operator's rights read and the main statements prepared, so that the write lock is held for less.
void readAhead(const QSqlDatabase& db, OperatorRights& rights, const QList<ChangedRow>& rows);

} // namespace csa::methods

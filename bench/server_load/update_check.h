#pragma once

#include "csa/serverdb/database_settings.h"
#include "load_tally.h"

#include <QHash>

// The audit of every CSA as stored, and how often the CSA was written (NRVERSAOCSA).
struct StoredAudit {
    qint64 version = 0;
    QString verdict;
    QString observation;
    QString auditor;
};
using StoredAudits = QHash<QString, StoredAudit>; // by csaKeyText()

StoredAudits readStoredAudits(const csa::serverdb::DatabaseSettings& database); // throws csa::Error

// Whether the database holds what the server acknowledged during a load: every CSA was written exactly
// once per acknowledged verdict (none lost, none applied without an acknowledgement) and holds the verdict
// and observation of the last one posted, by the auditor.
struct UpdateCheck {
    qint64 acknowledged = 0;
    qint64 lost = 0;  // CSAs missing an acknowledged write or holding another verdict than the last
    qint64 extra = 0; // CSAs written more often than acknowledged
    QString firstProblem;
};

UpdateCheck checkUpdates(const StoredAudits& before, const StoredAudits& after,
                         const QList<Acknowledged>& acknowledged, const QString& auditor);

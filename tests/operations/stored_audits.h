#pragma once

#include "auditor.h"
#include "csa/serverdb/database_settings.h"

#include <QHash>

namespace operationstest {

// The audit of a CSA as stored, and how often the CSA was written (NRVERSAOCSA).
struct StoredAudit {
    qint64 version = 0;
    QString observation;
};
using StoredAudits = QHash<QString, StoredAudit>; // by csaKey()

StoredAudits readStoredAudits(const csa::serverdb::DatabaseSettings& database); // throws csa::Error

// Whether the database holds what the servers acknowledged: each CSA was written at least once per
// acknowledged post and at most once more per post whose connection was lost (its outcome unknown to its
// user), and holds the observation of the latest post that was applied.
struct UpdateCheck {
    qint64 written = 0; // CSAs written
    qint64 lost = 0;    // CSAs missing an acknowledged write, or holding an older observation
    qint64 extra = 0;   // CSAs written more often than posted
    QString firstProblem;
};

UpdateCheck checkUpdates(const StoredAudits& before, const StoredAudits& after, QList<Post> acknowledged,
                         QList<Post> unknown);

} // namespace operationstest

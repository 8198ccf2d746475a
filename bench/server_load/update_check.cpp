/*
 * Compares two snapshots of the stored audits, one read before a load and one after it, with the
 * verdicts acknowledged in between. All three are matched by the same CSA key text. The growth of
 * a CSA's version number is taken as its number of writes, so nothing but the load may write to
 * the table between the snapshots.
 */
#include "update_check.h"

#include "csa/serverdb/connection.h"
#include "csa/serverdb/sql_query.h"
#include "csa/serverdb/sql_values.h"

#include <QSqlQuery>
#include <algorithm>

namespace {

const QString kConnection = QStringLiteral("csa-audit-check");

QString describe(const QString& csa, const QString& what) {
    return QStringLiteral("CSA %1: %2").arg(csa, what);
}

} // namespace

StoredAudits readStoredAudits(const csa::serverdb::DatabaseSettings& database) {
    StoredAudits audits;
    {
        const QSqlDatabase db = csa::serverdb::openDatabase(database, kConnection);
        QSqlQuery rows = csa::serverdb::runQuery(
            db, QStringLiteral("SELECT CDEMPRESA, CDFUNC, CDCLIENTE, DTSERVPREST, NRSERVPREST, NRVERSAOCSA,"
                               " IDRESUAUDITCSA, DSOBSAUDITCSA, CDOPERAUDITCSA FROM SERVPREST"));
        while (rows.next()) {
            const QString day = csa::serverdb::timestampFromValue(rows.value(3)).date().toString(Qt::ISODate);
            audits.insert(csaKeyText(rows.value(0).toString(), rows.value(1).toString(),
                                     rows.value(2).toString(), day, rows.value(4).toString()),
                          {rows.value(5).toLongLong(), rows.value(6).toString(), rows.value(7).toString(),
                           rows.value(8).toString()});
        }
    }
    // The inner block has ended by now, so the query and the database handle are gone; Qt wants
    // neither alive when a connection is removed.
    csa::serverdb::closeDatabase(kConnection);
    return audits;
}

// Counts CSAs, not writes, and each CSA at most once. For a version that went from 3 to 5, one
// acknowledged post makes it extra, three make it lost, and two lead on to comparing the stored
// verdict, observation and auditor with the last post.
UpdateCheck checkUpdates(const StoredAudits& before, const StoredAudits& after,
                         const QList<Acknowledged>& acknowledged, const QString& auditor) {
    UpdateCheck check;
    check.acknowledged = acknowledged.size();
    QHash<QString, QList<Acknowledged>> byCsa;
    for (const Acknowledged& posted : acknowledged)
        byCsa[posted.csa].append(posted);
    // Both counters share this helper, and only the first text is kept. As a QHash has no fixed
    // order, which problem comes first can differ between runs.
    const auto problem = [&check](qint64& count, const QString& text) {
        ++count;
        if (check.firstProblem.isEmpty())
            check.firstProblem = text;
    };
    for (auto csa = after.cbegin(); csa != after.cend(); ++csa) {
        // A CSA absent from the first snapshot yields a default entry with version 0, so its whole
        // version counts as writes.
        const qint64 writes = csa.value().version - before.value(csa.key()).version;
        QList<Acknowledged> posts = byCsa.value(csa.key());
        if (writes > posts.size()) {
            problem(check.extra,
                    describe(csa.key(),
                             QStringLiteral("%1 writes, %2 acknowledged").arg(writes).arg(posts.size())));
            continue;
        }
        // Nothing was acknowledged for this CSA, and last() below needs a list that is not empty.
        if (posts.isEmpty())
            continue;
        // The posts may stand in any order in the tally, so the time of sending decides which
        // verdict the row should hold.
        std::sort(posts.begin(), posts.end(),
                  [](const Acknowledged& a, const Acknowledged& b) { return a.sentNs < b.sentNs; });
        const Acknowledged& last = posts.last();
        if (writes < posts.size())
            problem(check.lost,
                    describe(csa.key(),
                             QStringLiteral("%1 writes, %2 acknowledged").arg(writes).arg(posts.size())));
        else if (csa.value().verdict != last.verdict || csa.value().observation != last.observation ||
                 csa.value().auditor != auditor)
            problem(check.lost,
                    describe(csa.key(), QStringLiteral("holds \"%1\" \"%2\", last acknowledged \"%3\" \"%4\"")
                                            .arg(csa.value().verdict, csa.value().observation, last.verdict,
                                                 last.observation)));
    }
    // The loop above visits only stored CSAs, so a key that was acknowledged but is absent from
    // the table has to be looked for from this side.
    for (auto csa = byCsa.cbegin(); csa != byCsa.cend(); ++csa) {
        if (!after.contains(csa.key()))
            problem(check.lost, describe(csa.key(), QStringLiteral("acknowledged but not stored")));
    }
    return check;
}

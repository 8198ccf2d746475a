/*
 * Compares the audits in the database before and after a run with the posts the auditors sent.
 * readStoredAudits() takes a snapshot of the table, and checkUpdates() holds the rise of each
 * CSA's version and its final observation against the posts for that CSA.
 */
#include "stored_audits.h"

#include "csa/serverdb/connection.h"
#include "csa/serverdb/sql_query.h"
#include "csa/serverdb/sql_values.h"

#include <algorithm>

namespace operationstest {

StoredAudits readStoredAudits(const csa::serverdb::DatabaseSettings& database) {
    const QString name = QStringLiteral("stored-audits");
    StoredAudits audits;
    {
        const QSqlDatabase db = csa::serverdb::openDatabase(database, name);
        QSqlQuery rows = csa::serverdb::runQuery(
            db, QStringLiteral("SELECT CDEMPRESA, CDFUNC, CDCLIENTE, DTSERVPREST, NRSERVPREST, NRVERSAOCSA, "
                               "DSOBSAUDITCSA FROM SERVPREST"));
        while (rows.next())
            audits.insert(csaKey(rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toString(),
                                 csa::serverdb::timestampFromValue(rows.value(3)).date(),
                                 rows.value(4).toString()),
                          {rows.value(5).toLongLong(), rows.value(6).toString()});
    }
    // The block above has ended db and rows by now; Qt wants no such object left when a connection
    // is removed.
    csa::serverdb::closeDatabase(name);
    return audits;
}

UpdateCheck checkUpdates(const StoredAudits& before, const StoredAudits& after, QList<Post> acknowledged,
                         QList<Post> unknown) {
    QHash<QString, QList<Post>> posted; // every post of a CSA, in the order they were sent
    for (const QList<Post>* posts : {&acknowledged, &unknown})
        for (const Post& post : *posts)
            posted[post.csa] << post;
    // Posts are recognised by their observation, so the texts must differ: an unknown post with
    // the text of an acknowledged one would count as acknowledged.
    const QSet<QString> known = [&] {
        QSet<QString> observations;
        for (const Post& post : acknowledged)
            observations.insert(post.observation);
        return observations;
    }();
    UpdateCheck check;
    // Counts every problem but keeps the text of the first one only.
    const auto problem = [&check](qint64& counter, const QString& text) {
        if (counter++ == 0 && check.firstProblem.isEmpty())
            check.firstProblem = text;
    };
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // A CSA that `before` lacks counts from version 0.
        const qint64 writes = it.value().version - before.value(it.key()).version;
        QList<Post> posts = posted.value(it.key());
        std::sort(posts.begin(), posts.end(), [](const Post& a, const Post& b) { return a.order < b.order; });
        const qint64 sure = std::count_if(posts.cbegin(), posts.cend(),
                                          [&](const Post& post) { return known.contains(post.observation); });
        if (writes > 0)
            ++check.written;
        // With 2 acknowledged posts and 1 unknown, 2 or 3 writes are right, 1 is a lost update and
        // 4 is one write too many.
        if (writes < sure) {
            problem(
                check.lost,
                QStringLiteral("%1: written %2 times, %3 acknowledged").arg(it.key()).arg(writes).arg(sure));
            continue;
        }
        if (writes > posts.size()) {
            problem(check.extra, QStringLiteral("%1: written %2 times, %3 posted")
                                     .arg(it.key())
                                     .arg(writes)
                                     .arg(posts.size()));
            continue;
        }
        // No write and none acknowledged: the observation is not from this run.
        if (writes == 0)
            continue;
        // The latest write is the last acknowledged post or a later one whose outcome is unknown.
        const auto lastSure = std::find_if(posts.crbegin(), posts.crend(), [&](const Post& post) {
            return known.contains(post.observation);
        });
        // Searches from the newest post back to the last acknowledged one, inclusive. For posts 1
        // and 2 acknowledged and 3 unknown, the text of 3 or 2 fits and that of 1 does not; with
        // none acknowledged, any post fits.
        const bool fits =
            std::any_of(posts.crbegin(), lastSure == posts.crend() ? posts.crend() : std::next(lastSure),
                        [&](const Post& post) { return post.observation == it.value().observation; });
        if (!fits)
            problem(check.lost, QStringLiteral("%1 holds \"%2\"").arg(it.key(), it.value().observation));
    }
    return check;
}

} // namespace operationstest

#pragma once

#include "csa/data/recordset.h"
#include "session_client.h"

#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <atomic>
#include <functional>

namespace operationstest {

// A verdict posted on a CSA and its place among every post of the run.
struct Post {
    QString csa;         // company|employee|client|yyyy-MM-dd|number
    QString observation; // unique to the post
    qint64 order = 0;
};

// What one auditor saw during a run.
struct AuditorTally {
    qint64 cycles = 0;
    qint64 calls = 0;     // answered
    qint64 conflicts = 0; // someone audited the CSA since the list was read: refused, as it should be
    qint64 lostCalls = 0; // connection lost while the call ran: the reconnect its user sees
    qint64 errors = 0;    // anything else that failed
    QString firstError;
    QList<Post> acknowledged;
    QList<Post> unknown;     // posts whose connection was lost: applied or not
    qint64 longestGapMs = 0; // from a lost call to the next answered one
    int connections = 0;     // opened with the session token
};

// One auditor at a desktop, through the balancer: signs on once, then audits in cycles. A cycle lists the
// CSAs of a month chosen at random (GetServPres), picks one it may audit (not audited yet, or by this
// operator) and posts a verdict with an observation that names the post, as the screen sends it: the
// change packet of cdsServPres (SetServPres). After a lost call the auditor reads the message first
// (`pause`), as a user does, before going on.
class Auditor {
public:
    Auditor(int index, SessionClient& client, QList<QDate> months, std::atomic<qint64>& order,
            std::function<void()> pause);

    void cycle();
    AuditorTally tally() const;

private:
    bool answered(const QString& method, const QCborArray& args, csa::CallReply& reply);
    void fail(const QString& what);

    int m_index;
    SessionClient& m_client;
    QList<QDate> m_months;
    std::atomic<qint64>& m_order;
    std::function<void()> m_pause;
    QRandomGenerator m_random;
    csa::RecordSet m_list;
    AuditorTally m_tally;
    QElapsedTimer m_sinceLost;
    qint64 m_posts = 0;
};

// "company|employee|client|yyyy-MM-dd|number"
QString csaKey(const QString& company, const QString& employee, const QString& client, const QDate& day,
               const QString& number);

} // namespace operationstest

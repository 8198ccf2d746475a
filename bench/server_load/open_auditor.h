#pragma once

#include "server_user.h"

#include <QRandomGenerator>

// How an auditor paces the work in the open loop: pauses drawn from exponential distributions with
// these means, by a generator seeded from the auditor's number, and divided by `pace` (2: twice the rate).
struct ThinkTimes {
    double choosingMeanS = 2;  // from a list or a verdict to the detail of the next CSA
    double reviewingMeanS = 5; // from the detail of a CSA to its verdict
    double relistShare = 0.2;  // after a verdict, the chance that the auditor lists a month again first
    double pace = 1;
    double startSpreadS = 10; // the first list is due at a time drawn evenly from 0 to this
};

// An auditor of the open loop: a list of a month, then per CSA its detail, a pause, its verdict, and now
// and then a new list. Every step is due on the auditor's own schedule, each pause drawn from the due time
// of the step before, not from its reply: a late reply delays the steps that follow it on this
// connection, and their latencies count from when they were due.
class OpenAuditor : public AuditUser {
public:
    OpenAuditor(const ServerTarget& target, int index,
                const ThinkTimes& times); // connects; throws csa::Error

    // Waits until the next step is due (or the window ends) and runs it.
    void cycle(const LoadWindow& window, LoadTally& tally) override;

private:
    enum class Step { List, Detail, Verdict };

    qint64 pauseNs(double meanS); // an exponential pause with that mean, at the auditor's pace
    bool waitUntilDue(const LoadWindow& window) const; // false when the window ends first

    ServerUser m_user;
    ThinkTimes m_times;
    QRandomGenerator m_random;
    Step m_step = Step::List;
    qint64 m_dueNs = 0;
};

#pragma once

#include "load_tally.h"

#include <QElapsedTimer>
#include <functional>
#include <memory>
#include <utility>

// The clock of one load: it starts once every user is connected and ready; the first `warmupMs` are not
// measured, and no cycle starts after the window ends.
class LoadWindow {
public:
    LoadWindow(int warmupMs, int measureMs);

    void start();
    qint64 nowNs() const { return m_clock.nsecsElapsed(); }
    bool open() const { return nowNs() < m_endNs; }
    bool inside(qint64 ns) const { return ns >= m_beginNs && ns < m_endNs; }
    qint64 beginNs() const { return m_beginNs; }
    qint64 endNs() const { return m_endNs; }
    double seconds() const { return double(m_endNs - m_beginNs) / 1e9; }

private:
    QElapsedTimer m_clock;
    qint64 m_beginNs;
    qint64 m_endNs;
};

// One simulated auditor with its own connection. Made on its own thread, which then runs its cycles.
class AuditUser {
public:
    virtual ~AuditUser() = default;
    // One audit cycle: list of a month, detail of one CSA of it, post of a verdict. Refusals and conflicts
    // go into the tally; an exception ends the user and counts as an error.
    virtual void cycle(const LoadWindow& window, LoadTally& tally) = 0;
};

using UserFactory = std::function<std::unique_ptr<AuditUser>(int index)>;

// Runs `users` users at once, each on a thread of its own, from the moment all of them are ready until the
// window ends, and adds up their tallies. `atWindowEdge`, when given, runs on the calling thread as the
// measured window opens and again as it closes.
LoadTally runLoad(int users, const UserFactory& makeUser, LoadWindow& window,
                  const std::function<void()>& atWindowEdge = {});

// Runs one call and keeps its latency when it ended inside the window; returns whether it did. The latency
// counts from `dueNs` on the load's clock, when the call was due, so that the time a call waited to be
// sent counts as well.
template <typename Work>
bool timedCall(CallKind kind, qint64 dueNs, const LoadWindow& window, LoadTally& tally, Work&& work) {
    work();
    const qint64 end = window.nowNs();
    if (!window.inside(end))
        return false;
    tally.latencyMs[std::size_t(kind)].append(double(end - dueNs) / 1e6);
    return true;
}

// ... due now.
template <typename Work>
bool timedCall(CallKind kind, const LoadWindow& window, LoadTally& tally, Work&& work) {
    return timedCall(kind, window.nowNs(), window, tally, std::forward<Work>(work));
}

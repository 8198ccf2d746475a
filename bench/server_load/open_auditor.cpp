/*
 * Plays one auditor as a small state machine: each cycle() waits for the due time, runs one step
 * through the ServerUser, then sets the next due time and the next step. The due time advances
 * from its old value, not from the clock, so after a late reply the overdue steps run without
 * waiting until the schedule is caught up.
 */
#include "open_auditor.h"

#include <chrono>
#include <cmath>
#include <thread>

namespace {

constexpr qint64 kLongestNapNs = 50'000'000; // so that a waiting auditor sees the window end

} // namespace

OpenAuditor::OpenAuditor(const ServerTarget& target, int index, const ThinkTimes& times)
    : m_user(target, index)
    , m_times(times)
    , m_random(quint32(104729 + index)) {
    // A draw of 0.25 with a spread of 10 s makes the first list due 2.5 s after the clock starts.
    m_dueNs = qint64(m_random.generateDouble() * m_times.startSpreadS * 1e9);
}

qint64 OpenAuditor::pauseNs(double meanS) {
    // Inverts the exponential distribution. The draw is below 1, so the logarithm stays finite; a
    // draw of 0.5 with a mean of 2 s at pace 1 gives about 1.39 s.
    return qint64(-std::log1p(-m_random.generateDouble()) * meanS / m_times.pace * 1e9);
}

bool OpenAuditor::waitUntilDue(const LoadWindow& window) const {
    for (;;) {
        const qint64 now = window.nowNs();
        if (now >= m_dueNs)
            return true;
        if (!window.open())
            return false;
        std::this_thread::sleep_for(std::chrono::nanoseconds(std::min(m_dueNs - now, kLongestNapNs)));
    }
}

void OpenAuditor::cycle(const LoadWindow& window, LoadTally& tally) {
    if (!waitUntilDue(window))
        return;
    switch (m_step) {
    case Step::List:
        m_user.list(m_dueNs, window, tally);
        m_dueNs += pauseNs(m_times.choosingMeanS);
        m_step = m_user.choose() ? Step::Detail : Step::List;
        return;
    case Step::Detail:
        m_user.detail(m_dueNs, window, tally);
        m_dueNs += pauseNs(m_times.reviewingMeanS);
        m_step = Step::Verdict;
        return;
    case Step::Verdict:
        m_user.post(m_dueNs, window, tally);
        m_dueNs += pauseNs(m_times.choosingMeanS);
        // The draw decides first: choose() runs only when no new list was drawn, and a false from
        // it leads to a list as well.
        m_step =
            m_random.generateDouble() < m_times.relistShare || !m_user.choose() ? Step::List : Step::Detail;
        return;
    }
}

#pragma once

#include "auditor.h"

#include <QThread>
#include <memory>
#include <mutex>
#include <vector>

namespace operationstest {

// The auditors of a run, each on a thread of its own with its own desktop connections: all sign on
// first, then audit from go() until stop().
class AuditorCrowd {
public:
    AuditorCrowd(int auditors, quint16 port, const QString& operatorCode, const QString& password,
                 const QList<QDate>& months);
    ~AuditorCrowd();
    AuditorCrowd(const AuditorCrowd&) = delete;
    AuditorCrowd& operator=(const AuditorCrowd&) = delete;

    // Waits until every auditor signed on; false when one could not.
    bool waitUntilReady();
    void go() { m_go = true; }
    // The failed server is gone: its process ended and its sockets are closed.
    void failureOver() { m_failureOver = true; }
    // Waits until every auditor went through `cycles` more cycles than it had at `since` (none: from the
    // start); false when one did not in time.
    bool waitForCycles(const QList<qint64>& since, int cycles);
    QList<qint64> progress() const; // cycles of each auditor so far
    // Ends the run and returns what every auditor saw.
    QList<AuditorTally> stop();

private:
    void readTheMessage() const;

    std::vector<std::unique_ptr<QThread>> m_threads;
    std::vector<std::atomic<qint64>> m_progress;
    std::atomic<int> m_ready{0};
    std::atomic<int> m_signOnErrors{0};
    std::atomic<bool> m_go{false};
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_failureOver{false};
    std::atomic<qint64> m_order{0};
    std::mutex m_mutex;
    QList<AuditorTally> m_tallies;
};

} // namespace operationstest

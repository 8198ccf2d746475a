/*
 * Runs a group of users, each on its own thread, against one shared clock. Two latches order the
 * start: each thread builds its user and reports ready, then the calling thread starts the clock
 * and releases them together, so connecting stays outside the load. A thread writes only to its
 * own tally, and the tallies are added up after their threads have ended, so they need no lock.
 */
#include "load_run.h"

#include <QThread>
#include <chrono>
#include <latch>
#include <thread>

LoadWindow::LoadWindow(int warmupMs, int measureMs)
    : m_beginNs(qint64(warmupMs) * 1000000)
    , m_endNs(m_beginNs + qint64(measureMs) * 1000000) {}

void LoadWindow::start() {
    m_clock.start();
}

namespace {

void sleepUntil(const LoadWindow& window, qint64 ns) {
    const qint64 left = ns - window.nowNs();
    if (left > 0)
        std::this_thread::sleep_for(std::chrono::nanoseconds(left));
}

} // namespace

LoadTally runLoad(int users, const UserFactory& makeUser, LoadWindow& window,
                  const std::function<void()>& atWindowEdge) {
    QList<LoadTally> tallies(users);
    std::latch ready(users);
    std::latch go(1);
    QList<QThread*> threads;
    for (int i = 0; i < users; ++i) {
        threads.append(QThread::create([&, i] {
            LoadTally& tally = tallies[i];
            std::unique_ptr<AuditUser> user;
            try {
                user = makeUser(i);
            } catch (const std::exception& error) {
                tally.addError(QString::fromUtf8(error.what()));
            }
            // Counted down even when makeUser threw, or ready.wait() would block for good. That
            // thread then skips the loop, as its user is null.
            ready.count_down();
            go.wait();
            try {
                while (user && window.open()) {
                    user->cycle(window, tally);
                    // A cycle counts by its end: one begun in the warm-up and finished inside the
                    // window counts, one still running as the window closes does not.
                    if (window.inside(window.nowNs()))
                        ++tally.cycles;
                }
            } catch (const std::exception& error) {
                tally.addError(QString::fromUtf8(error.what()));
            }
        }));
        threads.last()->start();
    }
    ready.wait();
    // The clock has to run before the release, because the threads read it as soon as they pass
    // the latch.
    window.start();
    go.count_down();
    if (atWindowEdge) {
        sleepUntil(window, window.beginNs());
        atWindowEdge();
        sleepUntil(window, window.endNs());
        atWindowEdge();
    }
    LoadTally total;
    for (int i = 0; i < users; ++i) {
        threads[i]->wait();
        delete threads[i];
        total.add(tallies[i]);
    }
    return total;
}

/*
 * Limits how many long reads run at once. A LongReadTurn takes a turn from one shared counter when
 * constructed and gives it back when destroyed; latecomers queue in order.
 */
#include "long_read_turn.h"

#include <QThread>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace csa::methods {

namespace {

// Turns handed over in the order they were asked for.
class Turns {
public:
    explicit Turns(int count)
        : m_free(count) {}

    void take() {
        std::unique_lock lock(m_mutex);
        // A newcomer takes a free turn only when nobody is waiting, so it cannot pass the queue.
        if (m_free > 0 && m_waiting.empty()) {
            --m_free;
            return;
        }
        Waiter waiter;
        m_waiting.push_back(&waiter);
        // The flag, not the wakeup, decides: a spurious wakeup keeps waiting.
        waiter.handedOver.wait(lock, [&waiter] { return waiter.granted; });
    }

    void give() {
        const std::lock_guard lock(m_mutex);
        if (m_waiting.empty()) {
            ++m_free;
            return;
        }
        Waiter* next = m_waiting.front();
        m_waiting.pop_front();
        // The turn passes directly to the waiter, so m_free stays as it is. Notifying under the
        // lock matters: the Waiter lives on the other thread's stack and could be gone once that
        // thread sees granted.
        next->granted = true;
        next->handedOver.notify_one();
    }

private:
    struct Waiter {
        std::condition_variable handedOver;
        bool granted = false;
    };

    std::mutex m_mutex;
    int m_free;
    std::deque<Waiter*> m_waiting;
};

Turns& turns() {
    static Turns longReads(std::max(1, QThread::idealThreadCount()));
    return longReads;
}

} // namespace

LongReadTurn::LongReadTurn() {
    turns().take();
}

LongReadTurn::~LongReadTurn() {
    turns().give();
}

} // namespace csa::methods

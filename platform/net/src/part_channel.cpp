/*
 * Makes a producer wait while too many bytes are on their way. reserve() counts bytes as in
 * transit, handedOver() takes them off and records the socket's own queue, and setSocketQueued()
 * follows that queue as it changes. One mutex guards the counts, and the waiter is woken after
 * each update from the connection's side.
 */
#include "part_channel.h"

#include <chrono>

namespace csa {

PartChannel::PartChannel(qint64 maxQueuedBytes, int stallTimeoutMs)
    : m_maxQueued(maxQueuedBytes)
    , m_stallTimeoutMs(stallTimeoutMs) {}

PartChannel::Room PartChannel::reserve(qint64 bytes) {
    std::unique_lock lock(m_mutex);
    // Tests what is pending before adding the new part, so the total may pass the limit by one
    // part: with a limit of 100 and 100 pending, 50 more are let in, and at 150 the next call
    // waits.
    while (!m_closed && pending() > m_maxQueued) {
        const quint64 seen = m_progress;
        // The time-out starts afresh after each progress, so a slow client that still takes data
        // is not reported as stalled.
        if (!m_changed.wait_for(lock, std::chrono::milliseconds(m_stallTimeoutMs),
                                [&] { return m_closed || m_progress != seen; }))
            return Room::Stalled;
    }
    if (m_closed)
        return Room::Closed;
    m_inTransit += bytes;
    return Room::Ready;
}

void PartChannel::handedOver(qint64 bytes, qint64 socketQueued) {
    {
        const std::lock_guard lock(m_mutex);
        m_inTransit -= bytes;
        m_socketQueued = socketQueued;
        ++m_progress;
    }
    m_changed.notify_all();
}

void PartChannel::setSocketQueued(qint64 socketQueued) {
    {
        const std::lock_guard lock(m_mutex);
        // A queue that grew or stayed equal is no sign that the client is reading.
        if (socketQueued < m_socketQueued)
            ++m_progress;
        m_socketQueued = socketQueued;
    }
    m_changed.notify_all();
}

void PartChannel::close() {
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_all();
}

} // namespace csa

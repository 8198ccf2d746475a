#pragma once

#include <QtGlobal>
#include <condition_variable>
#include <mutex>

namespace csa {

// The flow of the parts of one long result from the worker that makes them to the connection's thread
// that writes them: the worker waits while more than the limit is on its way to the client, so a slow
// client slows its own list down instead of filling the server's memory.
class PartChannel {
public:
    enum class Room { Ready, Closed, Stalled };

    PartChannel(qint64 maxQueuedBytes, int stallTimeoutMs);

    // Worker side: waits until the queue is under the limit, the connection closed (Closed) or the client
    // took nothing for the stall time-out (Stalled); then counts `bytes` as on their way.
    Room reserve(qint64 bytes);

    // Connection side: a frame handed to the socket, and what the socket still holds to write.
    void handedOver(qint64 bytes, qint64 socketQueued);
    void setSocketQueued(qint64 socketQueued);
    void close();

private:
    qint64 pending() const { return m_inTransit + m_socketQueued; }

    const qint64 m_maxQueued;
    const int m_stallTimeoutMs;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_inTransit = 0;    // posted by the worker, not yet in the socket
    qint64 m_socketQueued = 0; // in the socket, not yet sent
    quint64 m_progress = 0;    // counts the moments the queue went down
    bool m_closed = false;
};

} // namespace csa

#pragma once

#include "csa/net/remote_server.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace csa {

// A fixed set of threads that run the calls of every connection. Each worker keeps a state of its own
// (its database connection), made by the factory on that worker's thread at its first job and destroyed
// there when the pool stops. A state that cannot be made is reported to the job, and tried again at the
// next one.
class WorkerPool {
public:
    // `state` is null when the pool has no factory or `setupError` says why the state failed.
    using Job = std::function<void(ConnectionState* state, const Error* setupError)>;

    WorkerPool(int workers, ConnectionStateFactory factory);
    ~WorkerPool(); // stops
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void submit(Job job);
    // Lets the jobs that are running end, drops the waiting ones and joins every worker.
    void stop();
    int size() const { return int(m_threads.size()); }

private:
    void run(int index);

    ConnectionStateFactory m_factory;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace csa

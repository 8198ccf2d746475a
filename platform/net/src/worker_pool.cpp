/*
 * Runs jobs on a fixed set of threads, which take them in the order submitted. submit() queues a
 * job and wakes one worker; run() takes jobs until stop() sets the flag, guarded by the same mutex
 * as the queue.
 */
#include "worker_pool.h"

#include "csa/net/protocol.h"
#include "server_log.h"

#include <pthread.h>

namespace csa {

namespace {

void logSetupFailure(const QString& detail) {
    qCWarning(lcNetServer).noquote() << "connection setup failed:" << detail;
}

Error unavailable(const QString& message) {
    return Error(message, QString::fromLatin1(kServerUnavailable));
}

// The worker's state, or why it could not be made (the message of a csa::Error reaches the client).
std::unique_ptr<ConnectionState> makeState(const ConnectionStateFactory& factory,
                                           std::optional<Error>& setupError) {
    const QString generic = QStringLiteral("Servidor indisponível no momento. Tente novamente mais tarde.");
    // Clears the reason of an earlier failure, so that a state made at last is not handed over
    // with an old error.
    setupError.reset();
    try {
        return factory();
    } catch (const Error& error) {
        logSetupFailure(error.message());
        setupError = unavailable(error.message());
    } catch (const std::exception& failure) {
        // The text of a foreign exception goes to the log alone; the client gets the generic
        // message.
        logSetupFailure(QString::fromLocal8Bit(failure.what()));
        setupError = unavailable(generic);
    } catch (...) {
        logSetupFailure(QStringLiteral("unknown failure"));
        setupError = unavailable(generic);
    }
    return nullptr;
}

} // namespace

WorkerPool::WorkerPool(int workers, ConnectionStateFactory factory)
    : m_factory(std::move(factory)) {
    m_threads.reserve(size_t(qMax(1, workers)));
    // Threads start before the constructor ends; the members they use are declared ahead of
    // m_threads and so exist already.
    for (int i = 0; i < qMax(1, workers); ++i)
        m_threads.emplace_back([this, i] { run(i); });
}

WorkerPool::~WorkerPool() {
    stop();
}

void WorkerPool::submit(Job job) {
    {
        const std::lock_guard lock(m_mutex);
        // After stop() a job is dropped without notice to its submitter.
        if (m_stopping)
            return;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void WorkerPool::stop() {
    {
        const std::lock_guard lock(m_mutex);
        // Set under the mutex, so a worker about to sleep cannot miss the wake-up.
        m_stopping = true;
        m_jobs.clear();
    }
    m_wake.notify_all();
    for (std::thread& thread : m_threads) {
        // Already joined threads are skipped, so the destructor may follow an explicit stop().
        if (thread.joinable())
            thread.join();
    }
}

void WorkerPool::run(int index) {
    const QByteArray name = "csa-worker-" + QByteArray::number(index);
    // Linux allows names of 15 characters; the prefix takes 11, which leaves 4 for the index.
    pthread_setname_np(pthread_self(), name.constData());
    std::unique_ptr<ConnectionState> state;
    std::optional<Error> setupError;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                break;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
        }
        if (!state && m_factory)
            state = makeState(m_factory, setupError);
        // Runs without the lock, so other workers can take jobs meanwhile.
        job(state.get(), setupError ? &*setupError : nullptr);
    }
}

} // namespace csa

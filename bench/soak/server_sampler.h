#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <atomic>
#include <mutex>
#include <thread>

// The server as the soak watches it, at one moment.
struct ServerSample {
    double seconds = 0; // since the sampler started
    int threads = 0;
    int descriptors = 0;
    qint64 residentKiB = 0;
    qint64 calls = 0;  // of the auditor, logged since the sampler started
    qint64 errors = 0; // of them refused, conflicts apart
    qint64 conflicts = 0;
};

// Every few seconds: the server's threads, open descriptors and resident memory from /proc, and the
// auditor's calls in its call log so far. Runs on a thread of its own until stopped.
class ServerSampler {
public:
    ServerSampler(qint64 pid, const QString& logFile, const QString& auditor, int everyMs);
    ~ServerSampler(); // stops

    void stop();
    ServerSample now(); // samples at once, on the caller's thread
    QList<ServerSample> samples() const;

private:
    void run();
    void readLog(ServerSample& into);

    qint64 m_pid;
    QFile m_log;
    QByteArray m_unfinished; // the log's last line, while it is being written
    QByteArray m_auditorField;
    int m_everyMs;
    qint64 m_startNs;
    qint64 m_calls = 0;
    qint64 m_errors = 0;
    qint64 m_conflicts = 0;
    mutable std::mutex m_mutex;
    QList<ServerSample> m_samples;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

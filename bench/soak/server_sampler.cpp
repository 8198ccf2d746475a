/*
 * Watches one server process from outside: a background thread reads its figures from /proc and
 * follows its call log, storing one sample per round until stopped. A caller may also take a
 * sample from its own thread, which is returned but not stored. Both paths share the log position
 * and the running call counts, so one mutex guards them.
 */
#include "server_sampler.h"

#include <QDir>
#include <chrono>

namespace {

qint64 monotonicNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Gives the trimmed text after "key:", for VmRSS something like "1234 kB". Empty when the file
// cannot be opened or lacks the field, which now() turns into 0.
QByteArray statusField(qint64 pid, const QByteArray& key) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    const QByteArray prefix = key + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed();
    }
    return {};
}

} // namespace

ServerSampler::ServerSampler(qint64 pid, const QString& logFile, const QString& auditor, int everyMs)
    : m_pid(pid)
    , m_log(logFile)
    , m_auditorField("operator=" + auditor.toUtf8() + ' ')
    , m_everyMs(everyMs)
    , m_startNs(monotonicNs()) {
    m_log.open(QIODevice::ReadOnly);
    m_log.seek(m_log.size()); // what the server wrote before the soak does not count
    // Started last, since run() reads the log and must find it already at its end.
    m_thread = std::thread([this] { run(); });
}

ServerSampler::~ServerSampler() {
    stop();
}

void ServerSampler::stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

QList<ServerSample> ServerSampler::samples() const {
    const std::lock_guard lock(m_mutex);
    return m_samples;
}

void ServerSampler::run() {
    while (!m_stop) {
        // now() takes m_mutex itself and the mutex is not recursive, so this must stay outside the
        // lock below.
        const ServerSample sample = now();
        {
            const std::lock_guard lock(m_mutex);
            m_samples.append(sample);
        }
        // Sleeps in steps so that stop() need not wait out a long interval; 250 ms becomes three
        // steps, 300 ms.
        for (int waited = 0; waited < m_everyMs && !m_stop; waited += 100)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

ServerSample ServerSampler::now() {
    ServerSample sample;
    sample.seconds = double(monotonicNs() - m_startNs) / 1e9;
    sample.threads = statusField(m_pid, "Threads").toInt();
    sample.residentKiB = statusField(m_pid, "VmRSS").split(' ').value(0).toLongLong();
    sample.descriptors = int(QDir(QStringLiteral("/proc/%1/fd").arg(m_pid))
                                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                                 .size());
    const std::lock_guard lock(m_mutex);
    readLog(sample);
    return sample;
}

// The auditor's call lines that came since the last look; a line still being written waits.
void ServerSampler::readLog(ServerSample& into) {
    QByteArray text = m_unfinished + m_log.readAll();
    // Without a newline lastIndexOf gives -1 and end is 0, so all the text waits; of "a\nb", "a"
    // is read now and "b" is kept.
    const qsizetype end = text.lastIndexOf('\n') + 1;
    m_unfinished = text.mid(end);
    text.truncate(end);
    for (const QByteArray& line : text.split('\n')) {
        if (!line.contains("call ") || !line.contains(m_auditorField))
            continue;
        ++m_calls;
        // Tested first, because a conflict also matches the general error text below.
        if (line.contains("outcome=error:conflict"))
            ++m_conflicts;
        else if (line.contains("outcome=error:"))
            ++m_errors;
    }
    into.calls = m_calls;
    into.errors = m_errors;
    into.conflicts = m_conflicts;
}

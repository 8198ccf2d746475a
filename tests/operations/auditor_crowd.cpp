#include "auditor_crowd.h"

#include "csa/data/errors.h"

#include <QDeadlineTimer>

namespace operationstest {

namespace {

constexpr int kDeadlineMs = 180000;
constexpr int kReadingMs = 500; // a message read before the next action

} // namespace

AuditorCrowd::AuditorCrowd(int auditors, quint16 port, const QString& operatorCode, const QString& password,
                           const QList<QDate>& months)
    : m_progress(std::size_t(auditors)) {
    for (int i = 0; i < auditors; ++i) {
        m_threads.emplace_back(QThread::create([this, i, port, operatorCode, password, months] {
            SessionClient client(QStringLiteral("127.0.0.1"), port);
            try {
                client.signOn(operatorCode, password);
            } catch (const csa::Error& error) {
                m_signOnErrors.fetch_add(1);
                qWarning().noquote() << "sign-on:" << error.message();
            }
            Auditor auditor(i, client, months, m_order, [this] { readTheMessage(); });
            m_ready.fetch_add(1);
            while (!m_go.load())
                QThread::msleep(5);
            while (!m_stop.load()) {
                auditor.cycle();
                m_progress[std::size_t(i)].fetch_add(1);
            }
            client.close();
            const std::lock_guard lock(m_mutex);
            m_tallies << auditor.tally();
        }));
        m_threads.back()->start();
    }
}

AuditorCrowd::~AuditorCrowd() {
    stop();
}

bool AuditorCrowd::waitUntilReady() {
    const QDeadlineTimer deadline(kDeadlineMs);
    while (m_ready.load() < int(m_threads.size()) && !deadline.hasExpired())
        QThread::msleep(10);
    return m_ready.load() == int(m_threads.size()) && m_signOnErrors.load() == 0;
}

bool AuditorCrowd::waitForCycles(const QList<qint64>& since, int cycles) {
    const QDeadlineTimer deadline(kDeadlineMs);
    while (!deadline.hasExpired()) {
        bool all = true;
        for (std::size_t i = 0; i < m_progress.size(); ++i)
            all = all && m_progress[i].load() >= since.value(qsizetype(i)) + cycles;
        if (all)
            return true;
        QThread::msleep(20);
    }
    return false;
}

QList<qint64> AuditorCrowd::progress() const {
    QList<qint64> cycles;
    for (const auto& counter : m_progress)
        cycles << counter.load();
    return cycles;
}

QList<AuditorTally> AuditorCrowd::stop() {
    m_stop = true;
    m_go = true;
    for (const auto& thread : m_threads)
        thread->wait();
    return m_tallies;
}

// A user who saw "Conexão ... perdida" reads it before the next action, and the next one comes once the
// failure is over: in the first milliseconds of a server's death the system may still hand a new
// connection to the dying process, a moment no person could act in.
void AuditorCrowd::readTheMessage() const {
    QThread::msleep(kReadingMs);
    while (!m_failureOver.load() && !m_stop.load())
        QThread::msleep(10);
}

} // namespace operationstest

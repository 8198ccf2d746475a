/*
 * Runs a server program as a child process for a test, with all it prints going to a log file. The
 * constructor starts it, waitForPort() polls that log for the line that gives the port, and stop()
 * ends it and returns its exit code. The destructor kills a process that is still running.
 */
#include "csa/testsupport/server_process.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

namespace csa::testsupport {

namespace {

constexpr int kPollMs = 20;

} // namespace

ServerProcess::ServerProcess(const QString& program, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("csa.service=true"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // With a file there is no pipe for the test to drain, and output() can read the whole log
    // afresh at each poll.
    m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("server.log")));
    m_process.start(program, arguments);
}

ServerProcess::~ServerProcess() {
    if (m_process.state() != QProcess::NotRunning)
        kill();
}

quint16 ServerProcess::waitForPort(int timeoutMs) {
    static const QRegularExpression serving(QStringLiteral("serving \\S+ on \\S+:(\\d+)"));
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        const QRegularExpressionMatch match = serving.match(output());
        if (match.hasMatch())
            return quint16(match.captured(1).toUInt());
        // waitForFinished(0) lets QProcess notice an exit without an event loop; it returns false
        // for a process that never started, hence the state check too.
        if (m_process.waitForFinished(0) || m_process.state() == QProcess::NotRunning ||
            deadline.hasExpired())
            return 0;
        QThread::msleep(kPollMs);
    }
}

// Returns -1 on a timeout or a crash; after a timeout the process is left running.
int ServerProcess::stop(int timeoutMs) {
    m_process.terminate();
    if (!m_process.waitForFinished(timeoutMs) || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

void ServerProcess::kill() {
    m_process.kill();
    m_process.waitForFinished();
}

QString ServerProcess::output() const {
    QFile log(m_dir.filePath(QStringLiteral("server.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

} // namespace csa::testsupport

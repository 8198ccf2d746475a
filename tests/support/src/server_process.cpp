#include "csa/testsupport/server_process.h"

#include <QDeadlineTimer>
#include <QRegularExpression>

namespace csa::testsupport {

ServerProcess::ServerProcess(const QString& program, const QStringList& arguments) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("csa.service=true"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(program, arguments);
}

ServerProcess::~ServerProcess() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

quint16 ServerProcess::waitForPort(int timeoutMs) {
    static const QRegularExpression serving(QStringLiteral("serving \\S+ on \\S+:(\\d+)"));
    const QDeadlineTimer deadline(timeoutMs);
    while (true) {
        const QRegularExpressionMatch match = serving.match(output());
        if (match.hasMatch())
            return quint16(match.captured(1).toUInt());
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return 0;
        m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
}

int ServerProcess::stop(int timeoutMs) {
    m_process.terminate();
    if (!m_process.waitForFinished(timeoutMs) || m_process.exitStatus() != QProcess::NormalExit)
        return -1;
    return m_process.exitCode();
}

QString ServerProcess::output() {
    m_output += QString::fromLocal8Bit(m_process.readAll());
    return m_output;
}

} // namespace csa::testsupport

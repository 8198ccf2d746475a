/*
 * Runs the server binary as a child process and observes it from outside. Construction writes the
 * INI file and starts the child without waiting for it; waitForPort then tells when it listens and
 * on which port. Both waits search the output gathered so far in m_output, so a line that came
 * earlier still matches. The counters read /proc under the child's process id.
 */
#include "serve_process.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <sys/resource.h>

namespace methodstest {

namespace {

QString program() {
    return qEnvironmentVariable("CSA_BINARY_DIR") + QStringLiteral("/bin/csa-server");
}

} // namespace

ServeProcess::ServeProcess(const QString& sqlitePath)
    : ServeProcess(sqlitePath, Options()) {}

ServeProcess::ServeProcess(const QString& sqlitePath, const Options& options) {
    const QString config = m_dir.filePath(QStringLiteral("csa-server.ini"));
    QFile(config).open(QIODevice::WriteOnly); // the file serve is given must exist, empty or not
    {
        // The block ends before the start because QSettings writes its pending values when
        // destroyed.
        QSettings ini(config, QSettings::IniFormat);
        for (auto it = options.server.cbegin(); it != options.server.cend(); ++it)
            ini.setValue(QStringLiteral("server/") + it.key(), it.value());
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("csa.service=true"));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    if (const int limit = options.descriptorLimit; limit > 0) {
        // Runs in the child before the server is executed, so the test process keeps its own
        // limit.
        m_process.setChildProcessModifier([limit] {
            const rlimit descriptors{rlim_t(limit), rlim_t(limit)};
            ::setrlimit(RLIMIT_NOFILE, &descriptors);
        });
    }
    m_process.start(program(),
                    {QStringLiteral("serve"), QStringLiteral("--config"), config, QStringLiteral("--sqlite"),
                     sqlitePath, QStringLiteral("--port"), QStringLiteral("0")});
}

ServeProcess::~ServeProcess() {
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

quint16 ServeProcess::waitForPort() {
    return quint16(waitFor(QStringLiteral("serving KOV01500.rdmContServAss on 127.0.0.1:(\\d+)")).toUInt());
}

QString ServeProcess::waitFor(const QString& pattern) {
    const QRegularExpression expected(pattern);
    for (;;) {
        const QRegularExpressionMatch match = expected.match(output());
        if (match.hasMatch())
            return match.captured(1);
        // The 20 seconds restart with each piece of output: they bound the silence, not the whole
        // wait.
        if (!m_process.waitForReadyRead(20000)) {
            qWarning().noquote() << output();
            return {};
        }
    }
}

QString ServeProcess::output() {
    // readAll drains the process, hence the accumulation.
    m_output += QString::fromLocal8Bit(m_process.readAll());
    return m_output;
}

QString ServeProcess::procStatus(const char* key) const {
    QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return {};
    // With the colon, "VmRSS" finds only its own line.
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(prefix))
            return QString::fromLatin1(line.mid(prefix.size()).trimmed());
    }
    return {};
}

int ServeProcess::threads() const {
    return procStatus("Threads").toInt();
}

int ServeProcess::openDescriptors() const {
    // QDir::System keeps sockets and pipes, whose links have no file behind them.
    return int(QDir(QStringLiteral("/proc/%1/fd").arg(m_process.processId()))
                   .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
                   .size());
}

qint64 ServeProcess::residentKb() const {
    // "20480 kB" gives 20480; a missing line gives 0.
    return procStatus("VmRSS").split(QLatin1Char(' ')).value(0).toLongLong();
}

} // namespace methodstest

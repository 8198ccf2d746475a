/*
 * Starts csa-server as a child on loopback, waits until it takes connections and reads call
 * durations back from its log. The constructor does the whole start: it writes a settings file
 * beside the log, builds the environment from the database settings, launches the program and
 * polls the port. The log file is the only channel back from the child, used both for the error
 * text of a failed start and for the durations. The destructor ends the child.
 */
#include "server_process.h"

#include "csa/data/errors.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace csa::bench {

namespace {

constexpr int kStartTimeoutMs = 60000;

// Listening on port 0 makes the system choose a free port. The probe closes when it goes out of
// scope, which frees the number for the server.
quint16 freeLoopbackPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        throw Error(QStringLiteral("No free loopback port: %1").arg(probe.errorString()));
    return probe.serverPort();
}

// The database settings reach the server as its environment, as an operator would set them.
QProcessEnvironment serverEnvironment(const serverdb::DatabaseSettings& database) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Drops inherited settings first, so that a variable set in the caller's shell cannot mix with
    // the ones inserted below. keys() returns a list of its own, so removing entries does not
    // disturb the loop.
    for (const QString& name : env.keys()) {
        if (name.startsWith(QLatin1String("CSA_DB_")) || name.startsWith(QLatin1String("CSA_SERVER_")))
            env.remove(name);
    }
    env.insert(QStringLiteral("CSA_DB_BACKEND"), serverdb::backendName(database.backend));
    if (database.backend == serverdb::Backend::Sqlite) {
        env.insert(QStringLiteral("CSA_DB_SQLITE_PATH"), database.sqlitePath);
    } else {
        env.insert(QStringLiteral("CSA_DB_HOST"), database.host);
        env.insert(QStringLiteral("CSA_DB_PORT"), QString::number(database.port));
        env.insert(QStringLiteral("CSA_DB_NAME"), database.databaseName);
        env.insert(QStringLiteral("CSA_DB_USER"), database.user);
    }
    return env;
}

bool accepts(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(200);
}

} // namespace

ServerProcess::ServerProcess(const serverdb::DatabaseSettings& database, const QString& logFile,
                             const QVariantMap& server, quint16 port)
    : m_logFile(logFile)
    , m_port(port ? port : freeLoopbackPort()) {
    // Nothing from the machine's csa-server.ini: a configuration of its own beside the log.
    const QString config = m_logFile + QStringLiteral(".ini");
    // The server refuses a --config file that is missing, and QSettings writes none without keys.
    if (QFile file(config); !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(QStringLiteral("Cannot write %1").arg(config));
    {
        QSettings ini(config, QSettings::IniFormat);
        for (auto it = server.cbegin(); it != server.cend(); ++it)
            ini.setValue(QStringLiteral("server/") + it.key(), it.value());
        // Writes the file out now, so that status() reports a failed write and the child finds the
        // keys when it starts.
        ini.sync();
        if (ini.status() != QSettings::NoError)
            throw Error(QStringLiteral("Cannot write %1").arg(config));
    }
    // Without this test the wait below would succeed at once against whatever program already
    // listens on the requested port.
    if (port && accepts(port))
        throw Error(QStringLiteral("Port %1 is taken by another program").arg(port));
    m_process.setProgram(QCoreApplication::applicationDirPath() + QStringLiteral("/csa-server"));
    m_process.setArguments({QStringLiteral("serve"), QStringLiteral("--config"), config,
                            QStringLiteral("--address"), QStringLiteral("127.0.0.1"),
                            QStringLiteral("--port"), QString::number(m_port)});
    m_process.setProcessEnvironment(serverEnvironment(database));
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(m_logFile);
    m_process.setStandardErrorFile(m_logFile);
    m_process.start();
    if (!m_process.waitForStarted())
        throw Error(QStringLiteral("csa-server did not start: %1").arg(m_process.errorString()));
    QElapsedTimer waited;
    waited.start();
    // Tries to connect, with 50 ms pauses, for at most 60 s. A throw from here skips the
    // destructor of this class, but m_process is still destroyed, and QProcess kills a child that
    // is running.
    while (!accepts(m_port)) {
        if (m_process.state() != QProcess::Running || waited.elapsed() > kStartTimeoutMs)
            throw Error(QStringLiteral("The server did not come up:\n") + log());
        QThread::msleep(50);
    }
}

ServerProcess::~ServerProcess() {
    // Asks first and kills only after 30 s, so the server has time to shut down in order.
    m_process.terminate();
    if (!m_process.waitForFinished(30000))
        m_process.kill();
    m_process.waitForFinished();
}

QString ServerProcess::log() const {
    QFile file(m_logFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The space after the name keeps a method from matching a longer one that begins alike, and the
// dot stops at a line end, so name and duration come from one line. Later matches overwrite
// earlier ones: durations of 12.5 and then 8.0 give 8.0.
double ServerProcess::lastCallMs(const QString& method) const {
    const QRegularExpression line(
        QStringLiteral("method=%1 .*duration_ms=([0-9.]+)").arg(QRegularExpression::escape(method)));
    const QString text = log();
    double ms = -1;
    for (QRegularExpressionMatchIterator it = line.globalMatch(text); it.hasNext();)
        ms = it.next().captured(1).toDouble();
    return ms;
}

} // namespace csa::bench

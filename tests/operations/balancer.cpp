/*
 * Runs haproxy as a child process on the repository's configuration, adapted to loopback, and
 * reads its state back. The constructor binds the listening socket, writes its descriptor number
 * into the configuration, starts haproxy with that descriptor inherited and returns only once
 * servers() gets an answer. servers() asks over a new connection to the admin socket each time,
 * while log() reads the file that takes the child's output. Socket, configuration and log all live
 * in m_dir, so the process has to end before that folder is removed, which the destructor sees to.
 */
#include "balancer.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace operationstest {

namespace {

QString haproxyProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("haproxy"),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
}

[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

// A TCP socket listening on a free loopback port; its port through `port`.
int listeningSocket(quint16& port) {
    // Close-on-exec keeps the socket out of other programs that the test starts; the constructor
    // lifts the flag in haproxy's process alone.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // The port in `address` is still zero, so bind() lets the kernel choose a free one and
    // getsockname() reads back which. Listening already here lets early connections queue until
    // haproxy accepts them.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(fd, 1024) != 0 || ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        fail(QStringLiteral("no listening socket for the balancer: %1")
                 .arg(QString::fromLocal8Bit(strerror(errno))));
    port = ntohs(address.sin_port);
    return fd;
}

// The shipped configuration for this test: `global` replaced, the frontend on the inherited socket, the
// servers on loopback ports.
QString testConfiguration(const QString& shipped, const QString& socketPath, int listeningFd,
                          const QList<quint16>& serverPorts) {
    QString text = shipped;
    // Matches the line "global" and the indented or blank lines after it, and so stops at the next
    // line that starts in the first column.
    static const QRegularExpression global(QStringLiteral("^global\\n(?:[ \\t]+[^\\n]*\\n|[ \\t]*\\n)*"),
                                           QRegularExpression::MultilineOption);
    text.replace(global,
                 QStringLiteral(
                     "global\n    stats socket %1 mode 600 level admin\n    log stdout format raw local0\n\n")
                     .arg(socketPath));
    static const QRegularExpression bind(QStringLiteral("^([ \\t]+bind )\\S+"),
                                         QRegularExpression::MultilineOption);
    // Only the address gives way: with descriptor 7, "bind *:5000 x" becomes "bind fd@7 x". Every
    // indented bind line is changed.
    text.replace(bind, QStringLiteral("\\1fd@%1").arg(listeningFd));
    static const QRegularExpression server(QStringLiteral("^([ \\t]+server (\\S+) )\\S+"),
                                           QRegularExpression::MultilineOption);
    qsizetype index = 0;
    QString result;
    qsizetype last = 0;
    for (const QRegularExpressionMatch& match : server.globalMatch(text)) {
        if (index >= serverPorts.size())
            fail(QStringLiteral("the shipped configuration names more servers than the test starts"));
        result += text.mid(last, match.capturedStart() - last) + match.captured(1) +
                  QStringLiteral("127.0.0.1:%1").arg(serverPorts.at(index++));
        last = match.capturedEnd();
    }
    // Fewer servers in the file than ports would leave a started server without connections, so
    // the counts have to agree exactly.
    if (index != serverPorts.size())
        fail(QStringLiteral("the shipped configuration names %1 servers, the test starts %2")
                 .arg(index)
                 .arg(serverPorts.size()));
    return result + text.mid(last);
}

} // namespace

QString shippedConfiguration() {
    // An unreadable file gives an empty text, which testConfiguration() then refuses because it
    // names 0 servers.
    QFile file(qEnvironmentVariable("CSA_SOURCE_DIR") + QStringLiteral("/deploy/haproxy/csa.cfg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QString Balancer::unavailableReason() {
    return haproxyProgram().isEmpty() ? QStringLiteral("haproxy is not installed (tools/setup installs it)")
                                      : QString();
}

Balancer::Balancer(const QList<quint16>& serverPorts) {
    const int fd = listeningSocket(m_port);
    const QString config = m_dir.filePath(QStringLiteral("haproxy.cfg"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write %1").arg(config));
    file.write(testConfiguration(shippedConfiguration(), socketPath(), fd, serverPorts).toUtf8());
    file.close();
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("haproxy.log")));
    // The child keeps the listening socket: its descriptor loses close-on-exec there alone.
    m_process.setChildProcessModifier([fd] { ::fcntl(fd, F_SETFD, 0); });
    // With -db haproxy stays in the foreground, so m_process is the running balancer itself and
    // its state and signals mean what they say.
    m_process.start(haproxyProgram(), {QStringLiteral("-db"), QStringLiteral("-f"), config});
    // The test's own copy of the socket may go only after the child has inherited it. From then on
    // haproxy's copy is the one that keeps the port open.
    const bool started = m_process.waitForStarted();
    ::close(fd);
    const QDeadlineTimer deadline(10000);
    // A started process is not yet a ready one: ready means that the admin socket lists servers.
    // The loop also ends as soon as haproxy exits, for instance over a bad configuration, instead
    // of using up the ten seconds.
    while (started && servers().isEmpty() && m_process.state() == QProcess::Running && !deadline.hasExpired())
        QThread::msleep(20);
    // A throw from here skips ~Balancer(); the destructor of m_process then kills a child that
    // still runs.
    if (servers().isEmpty())
        fail(QStringLiteral("haproxy did not start:\n%1").arg(log()));
}

Balancer::~Balancer() {
    m_process.terminate();
    // Five seconds to end on SIGTERM, then SIGKILL, which a process cannot ignore.
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

QString Balancer::socketPath() const {
    return m_dir.filePath(QStringLiteral("admin.sock"));
}

QString Balancer::log() const {
    QFile file(m_dir.filePath(QStringLiteral("haproxy.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

QList<Balancer::Server> Balancer::servers() const {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(1000))
        return {};
    socket.write("show stat\n");
    socket.waitForBytesWritten(1000);
    QByteArray text;
    // haproxy closes the connection after its answer, which ends the loop; a silence of one second
    // ends it too.
    while (socket.waitForReadyRead(1000))
        text += socket.readAll();
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return {};
    // Columns are found by their names in the header, after its leading "# " is cut off, so their
    // positions do not matter.
    const QStringList header = lines.constFirst().mid(2).split(QLatin1Char(',')); // "# pxname,svname,..."
    const qsizetype name = header.indexOf(QStringLiteral("svname"));
    const qsizetype status = header.indexOf(QStringLiteral("status"));
    const qsizetype sessions = header.indexOf(QStringLiteral("stot"));
    const qsizetype type = header.indexOf(QStringLiteral("type"));
    QList<Server> result;
    for (const QString& line : lines.mid(1)) {
        const QStringList cells = line.split(QLatin1Char(','));
        if (cells.size() > type &&
            cells.at(type) == QLatin1String("2")) // a server, not a frontend or backend
            result.append({cells.at(name), cells.at(status), cells.at(sessions).toLongLong()});
    }
    return result;
}

} // namespace operationstest

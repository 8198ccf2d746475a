#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace csa::testsupport {

// "csa-server serve" as a child process with its call log on. What it writes goes to a file, so that a
// busy server never waits for the test to read it. The destructor kills a server still running.
class ServerProcess {
public:
    // Starts `program` with `arguments` ("serve" and its options).
    ServerProcess(const QString& program, const QStringList& arguments);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Waits up to `timeoutMs` for the line that names the port the server listens on; 0 when none came.
    quint16 waitForPort(int timeoutMs = 30000);
    // Sends SIGTERM and waits; the exit code, or -1 when the server did not end normally in time.
    int stop(int timeoutMs = 30000);
    // Ends the server at once (SIGKILL), as a crash or a pulled plug would.
    void kill();
    // Everything the server wrote so far.
    QString output() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

} // namespace csa::testsupport

#pragma once

#include <QProcess>
#include <QStringList>

namespace csa::testsupport {

// "csa-server serve" as a child process, its output and errors merged and kept. The destructor kills a
// server still running.
class ServerProcess {
public:
    // Starts `program` with `arguments` ("serve" and its options); the call log is on.
    ServerProcess(const QString& program, const QStringList& arguments);
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Waits up to `timeoutMs` for the line that names the port the server listens on; 0 when none came.
    quint16 waitForPort(int timeoutMs = 30000);
    // Sends SIGTERM and waits; the exit code, or -1 when the server did not end normally in time.
    int stop(int timeoutMs = 30000);
    // Everything the server wrote so far.
    QString output();

private:
    QProcess m_process;
    QString m_output;
};

} // namespace csa::testsupport

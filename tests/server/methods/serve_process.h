#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <QVariantMap>

namespace methodstest {

// "csa-server serve" as its users run it: a child process on a SQLite file, with the [server] settings
// of an INI file of its own, optionally under a limit of open descriptors. Output and errors are merged.
class ServeProcess {
public:
    struct Options {
        QVariantMap server;      // keys of the [server] group
        int descriptorLimit = 0; // soft and hard limit of the child; 0: the test's own
    };

    explicit ServeProcess(const QString& sqlitePath, const Options& options);
    ServeProcess(const QString& sqlitePath);
    ~ServeProcess(); // kills a server still running

    // Waits for the line that names the port; 0 when the server did not come up.
    quint16 waitForPort();
    // Waits for output that matches `pattern` and returns its first capture; empty when none came.
    QString waitFor(const QString& pattern);
    QProcess& process() { return m_process; }
    // Everything the server wrote so far.
    QString output();

    // From /proc: the server's threads, open descriptors and resident memory in KiB.
    int threads() const;
    int openDescriptors() const;
    qint64 residentKb() const;

private:
    QString procStatus(const char* key) const;

    QTemporaryDir m_dir;
    QProcess m_process;
    QString m_output;
};

} // namespace methodstest

#pragma once

#include <QString>
#include <QStringList>
#include <exception>
#include <string>

class QCommandLineParser;

// How every benchmark program reads its command line. --help prints the usage to standard output and
// ends the program with 0; an unknown option, a stray argument or a value that does not parse prints the
// reason and the usage to standard error and ends it with 2.
namespace csa::bench {

// A value on the command line that does not parse; the program ends with 2 after its reason.
class UsageError : public std::exception {
public:
    explicit UsageError(QString reason)
        : m_reason(std::move(reason))
        , m_utf8(m_reason.toStdString()) {}
    const QString& reason() const { return m_reason; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_reason;
    std::string m_utf8;
};

// Adds --help (with -h) and parses `arguments`. True when the program goes on; otherwise the usage or the
// reason has been printed and `exitCode` says how the program ends (0 after --help, 2 after a wrong line).
bool parseCommandLine(QCommandLineParser& parser, const QStringList& arguments, int& exitCode);

// Prints the reason and the usage to standard error; returns 2, the exit code of a wrong command line.
int wrongCommandLine(const QCommandLineParser& parser, const QString& reason);

// --port: the port the child csa-server listens on, on loopback; without it a free one is taken.
void addServerPortOption(QCommandLineParser& parser);
// 0 when --port is not given; throws UsageError for a value that is not a port.
quint16 serverPortOption(const QCommandLineParser& parser);

// --data-dir: the folder of the seeded databases and the server's files.
void addDataDirOption(QCommandLineParser& parser, const QString& defaultFolder);
// Throws UsageError when it is empty.
QString dataDirOption(const QCommandLineParser& parser);

} // namespace csa::bench

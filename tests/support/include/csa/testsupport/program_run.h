#pragma once

#include <QProcessEnvironment>
#include <QStringList>

namespace csa::testsupport {

// How a program run ended and what it wrote.
struct ProgramRun {
    bool finished = false; // ended by itself within the time allowed
    int exitCode = -1;
    QString out;
    QString err;
};

// The path of a program of this build: <build>/bin/<name>.
QString builtProgram(const QString& name);

// Runs `program` with `arguments` in `environment`, `input` on its standard input; killed after
// `timeoutMs`, so a program that hangs fails the test instead of holding it.
ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
                      const QByteArray& input = {}, int timeoutMs = 60000);

// What is wrong with a program's answer to its command line, empty when nothing: the exit code; after
// --help (exit 0) the usage, naming every one of `options`, on standard output; otherwise the usage and
// `reason` on standard error and nothing on standard output.
QString commandLineAnswerFault(const ProgramRun& run, int exitCode, const QString& reason,
                               const QStringList& options);

} // namespace csa::testsupport

/*
 * Runs a program, captures its exit code and output, and judges whether they form a proper answer
 * to a command line. runProgram() reports a failed start, a crash or a timeout through the
 * ProgramRun it returns, which is why commandLineAnswerFault() looks at `finished` before the
 * rest.
 */
#include "csa/testsupport/program_run.h"

#include <QProcess>

namespace csa::testsupport {

QString builtProgram(const QString& name) {
    return qEnvironmentVariable("CSA_BINARY_DIR") + QStringLiteral("/bin/") + name;
}

ProgramRun runProgram(const QString& program, const QStringList& arguments,
                      const QProcessEnvironment& environment, const QByteArray& input, int timeoutMs) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProgramRun run;
    // A program that cannot start leaves finished false and exitCode -1, with Qt's error text in
    // err.
    if (!process.waitForStarted(timeoutMs)) {
        run.err = process.errorString();
        return run;
    }
    process.write(input);
    // Gives the program its end of input; one that reads to the end would otherwise wait until the
    // timeout.
    process.closeWriteChannel();
    // The full timeoutMs is granted again here, after the wait for the start. A crash counts as
    // not finished, just like a timeout.
    run.finished = process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit;
    if (!run.finished) {
        process.kill();
        // Waits for the killed process to be gone, so that its last output can be read below.
        process.waitForFinished();
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString commandLineAnswerFault(const ProgramRun& run, int exitCode, const QString& reason,
                               const QStringList& options) {
    if (!run.finished)
        return QStringLiteral("the program did not end");
    if (run.exitCode != exitCode)
        return QStringLiteral("exit code %1 instead of %2: %3").arg(run.exitCode).arg(exitCode).arg(run.err);
    // The expected exit code picks the stream: help belongs on standard output, a complaint on
    // standard error.
    const QString& usage = exitCode == 0 ? run.out : run.err;
    for (const QString& option : options) {
        if (!usage.contains(option))
            return QStringLiteral("the usage lacks %1: %2").arg(option, usage);
    }
    // The first option serves as the mark of a usage text; with an empty list, --help does.
    if (exitCode == 0)
        return run.err.contains(options.value(0, QStringLiteral("--help")))
                   ? QStringLiteral("the usage went to standard error too")
                   : QString();
    if (!run.err.contains(reason))
        return QStringLiteral("standard error lacks \"%1\": %2").arg(reason, run.err);
    if (!run.out.isEmpty())
        return QStringLiteral("standard output holds %1").arg(run.out);
    return {};
}

} // namespace csa::testsupport

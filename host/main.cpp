/*
 * Starts the host: reads the command line, leaves with its exit code if there is one, and
 * otherwise sets up the Qt application and hands control to runHost.
 */
#include "csa/cli/program.h"
#include "csa/host/host_application.h"
#include "csa/host/host_options.h"
#include "csa/lib/list_memory.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // Read before the application object: --help, --version and a wrong line need no display.
    QTextStream out(stdout);
    QTextStream err(stderr);
    const csa::host::HostCommandLine line =
        csa::host::readHostCommandLine(csa::cli::programArguments(argc, argv), out, err);
    // The exit code is an optional, so a set value of 0 ends the program here just as an error
    // code does.
    if (line.exitCode)
        return *line.exitCode;
    csa::keepLargeBlocksOffTheHeap();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("csa"));
    QApplication::setApplicationName(QStringLiteral("csa-host"));
    QApplication::setApplicationDisplayName(QStringLiteral("CSA"));
    QApplication::setApplicationVersion(csa::cli::version());
    return csa::host::runHost(line.options);
}

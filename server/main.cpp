#include "csa/cli/program.h"
#include "csa/serverapp/server_commands.h"

#include <QCoreApplication>

int main(int argc, char* argv[]) {
    // Qt calls tzset() on every local-time conversion (the PostgreSQL driver makes one per timestamp it
    // reads), and without TZ the C library then checks /etc/localtime again (a stat or two each time);
    // with TZ naming that file it keeps the zone it loaded once. Set before Qt starts and any thread
    // reads the environment.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("csa-server"));
    QCoreApplication::setOrganizationName(QStringLiteral("csa"));
    QCoreApplication::setApplicationVersion(csa::cli::version());

    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return csa::serverapp::runServerCommand(QCoreApplication::arguments().mid(1), in, out, err);
}

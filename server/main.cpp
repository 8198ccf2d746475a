#include "csa/serverapp/database_commands.h"
#include "csa/serverapp/history_command.h"
#include "csa/serverapp/report_log_command.h"
#include "csa/service/serve_command.h"

#include <QCoreApplication>
#include <cstdio>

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

    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("serve"))
        return csa::service::runServeCommand(arguments, err);
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("report-log"))
        return csa::serverapp::runReportLogCommand(arguments, out, err);
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("history"))
        return csa::serverapp::runHistoryCommand(arguments, out, err);
    if (!arguments.isEmpty() && csa::serverapp::isDatabaseCommand(arguments.first()))
        return csa::serverapp::runDatabaseCommand(arguments, in, out, err);
    err << QStringLiteral(
               "Uso: csa-server serve | migrate | seed | operator | group | report-log | history [opções]")
        << Qt::endl;
    return 2;
}

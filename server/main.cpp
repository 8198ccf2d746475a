#include "csa/serverapp/database_commands.h"
#include "csa/service/serve_command.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("csa-server"));
    QCoreApplication::setOrganizationName(QStringLiteral("csa"));

    QTextStream in(stdin);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (!arguments.isEmpty() && arguments.first() == QLatin1String("serve"))
        return csa::service::runServeCommand(arguments, err);
    if (!arguments.isEmpty() && csa::serverapp::isDatabaseCommand(arguments.first()))
        return csa::serverapp::runDatabaseCommand(arguments, in, out, err);
    err << QStringLiteral("Uso: csa-server serve | migrate | seed | operator | group [opções]") << Qt::endl;
    return 2;
}

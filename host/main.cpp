#include "csa/host/host_application.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("csa"));
    QApplication::setApplicationName(QStringLiteral("csa-host"));
    QApplication::setApplicationDisplayName(QStringLiteral("CSA"));
    QApplication::setApplicationVersion(QStringLiteral(CSA_VERSION));
    return csa::host::runHost(QApplication::arguments());
}

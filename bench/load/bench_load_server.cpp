// The serve loop of csa-server for the load benchmarks: settings from the environment (CSA_DB_*,
// CSA_SERVER_*) over an empty configuration, serves until SIGTERM.
#include "csa/data/errors.h"
#include "csa/service/serve.h"

#include <QCoreApplication>
#include <QSettings>
#include <QTemporaryFile>
#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    try {
        QTemporaryFile empty;
        if (!empty.open())
            throw csa::Error(QStringLiteral("No temporary configuration file"));
        const QSettings none(empty.fileName(), QSettings::IniFormat);
        return csa::service::serve(csa::service::readServiceSettings(none));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bench_load_server: %s\n", error.what());
        return 1;
    }
}

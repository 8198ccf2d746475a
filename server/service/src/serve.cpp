#include "csa/service/serve.h"

#include "allocator_settings.h"
#include "call_log.h"
#include "csa/data/errors.h"
#include "csa/serverdb/connection.h"
#include "csa/serverdb/migrations.h"
#include "csa/service/module_server.h"
#include "stop_signals.h"

#include <QCoreApplication>

namespace csa::service {

namespace {

void checkSchema(const serverdb::DatabaseSettings& database) {
    const QString name = QStringLiteral("csa-serve-check");
    int version = 0;
    {
        const QSqlDatabase db = serverdb::openDatabase(database, name);
        version = serverdb::schemaVersion(db);
    }
    serverdb::closeDatabase(name);
    if (version != serverdb::latestSchemaVersion())
        throw Error(
            QStringLiteral("O banco de dados está na versão %1 do esquema e este servidor usa a versão %2: "
                           "execute \"csa-server migrate\".")
                .arg(version)
                .arg(serverdb::latestSchemaVersion()));
}

} // namespace

int serve(const ServiceSettings& settings) {
    setAllocatorForLists();
    checkSchema(settings.database);
    ModuleServer server(settings);
    const StopSignals stopSignals;
    server.listen();
    qCInfo(lcService).noquote() << QStringLiteral("csa-server serving %1 on %2:%3")
                                       .arg(QLatin1String(kModuleName), settings.address.toString())
                                       .arg(server.port());
    const int code = QCoreApplication::exec();
    qCInfo(lcService) << "csa-server stopping";
    server.stop();
    return code;
}

} // namespace csa::service

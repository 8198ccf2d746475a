/*
 * Runs the server from start to stop. Descriptor and allocator limits are set first, then the
 * database schema is checked, and only then is the server built and told to listen. The event loop
 * runs until the stop signals or another caller quit the application, after which the server is
 * stopped and the loop's exit code returned. An Error thrown before the loop starts goes to the
 * caller.
 */
#include "csa/service/serve.h"

#include "allocator_settings.h"
#include "call_log.h"
#include "csa/data/errors.h"
#include "csa/net/descriptors.h"
#include "csa/serverdb/connection.h"
#include "csa/serverdb/migrations.h"
#include "csa/serverdb/sqlite_files.h"
#include "csa/service/module_server.h"
#include "stop_signals.h"

#include <QCoreApplication>
#include <QTimer>

namespace csa::service {

namespace {

// How often the server looks whether a burst of connections has gone, and how many must have gone
// since the last look for their memory to be given back.
constexpr int kTrimCheckMs = 10000;
constexpr int kTrimAfterConnections = 256;

// Refuses to start unless the database has exactly the schema version this build knows; a newer
// database is refused just like an older one.
void checkSchema(const serverdb::DatabaseSettings& database) {
    const QString name = QStringLiteral("csa-serve-check");
    int version = 0;
    {
        // The inner block destroys this handle before closeDatabase runs, as Qt expects no live
        // QSqlDatabase when its connection is removed.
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

void reportCapacity(const ServerCapacity& capacity, const ServerOptions& options) {
    qCInfo(lcService).noquote()
        << QStringLiteral(
               "csa-server holds %1 connections at once (%2 of them not signed on yet, %3 from one "
               "address), %4 by the limit of %5 file descriptors; %6 I/O threads, %7 workers")
               .arg(capacity.connections)
               .arg(capacity.strangers)
               .arg(capacity.strangersPerAddress)
               .arg(capacity.boundByDescriptors ? QStringLiteral("bound") : QStringLiteral("within"))
               .arg(capacity.descriptorLimit)
               .arg(options.ioThreads)
               .arg(options.workers);
    if (capacity.connections == 0)
        qCWarning(lcService) << "csa-server cannot take any connection: raise the limit of open files";
}

// A database that others may read holds the operators' password hashes and every service record.
void warnOfOpenFiles(const serverdb::DatabaseSettings& database) {
    if (database.backend != serverdb::Backend::Sqlite)
        return;
    for (const QString& warning : serverdb::sqliteFilesOpenToOthers(database.sqlitePath))
        qCWarning(lcService).noquote() << warning;
}

} // namespace

int serve(const ServiceSettings& settings) {
    raiseDescriptorLimit();
    setAllocatorForLists();
    checkSchema(settings.database);
    warnOfOpenFiles(settings.database);
    ModuleServer server(settings);
    // Installed before listen(), so a signal that arrives during startup leaves its byte in the
    // pipe and ends the event loop once it runs. Being declared after the server, it also restores
    // the old handlers before the server is destroyed.
    const StopSignals stopSignals;
    server.listen();
    qCInfo(lcService).noquote() << QStringLiteral("csa-server serving %1 on %2:%3")
                                       .arg(QLatin1String(kModuleName), settings.address.toString())
                                       .arg(server.port());
    reportCapacity(server.capacity(), settings.server);

    QTimer trim;
    // The highest count seen at a look since memory was last given back, not the count of the
    // previous look, so a slow decline adds up. With a peak of 1000, a look at 800 changes nothing
    // (200 gone); a later look at 740 (260 gone) frees memory and makes 740 the new peak.
    int peak = 0;
    QObject::connect(&trim, &QTimer::timeout, &trim, [&server, &peak] {
        const int now = server.connectionCount();
        if (peak - now >= kTrimAfterConnections)
            returnFreeMemory();
        if (now > peak || peak - now >= kTrimAfterConnections)
            peak = now;
    });
    trim.start(kTrimCheckMs);

    const int code = QCoreApplication::exec();
    qCInfo(lcService) << "csa-server stopping";
    server.stop();
    return code;
}

} // namespace csa::service

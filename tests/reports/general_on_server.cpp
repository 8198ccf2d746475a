/*
 * Opens the general database on the server that a test's settings describe, by translating them
 * into the form dbgeral takes.
 */
#include "general_on_server.h"

#include "csa/lib/dbgeral.h"

namespace csa::test {

void openGeneralDatabase(const serverdb::DatabaseSettings& server) {
    dbgeral::Settings settings;
    // SQLite needs only the file path.
    if (server.backend == serverdb::Backend::Sqlite) {
        settings.path = server.sqlitePath;
    } else {
        settings.driver = dbgeral::Settings::Driver::PostgreSQL;
        settings.host = server.host;
        // Narrowed to 16 bits, the range of a TCP port.
        settings.port = quint16(server.port);
        settings.database = server.databaseName;
        settings.user = server.user;
    }
    dbgeral::open(settings);
}

} // namespace csa::test

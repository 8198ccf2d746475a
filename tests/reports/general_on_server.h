#pragma once

#include "csa/serverdb/database_settings.h"

namespace csa::test {

// Opens the general database (dtmDBGeral) read-only, as the program opens it, on the server's database;
// dbgeral::close() ends it.
void openGeneralDatabase(const serverdb::DatabaseSettings& server);

} // namespace csa::test

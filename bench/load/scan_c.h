#pragma once

#include "csa/serverdb/database_settings.h"
#include "list_select.h"

#include <memory>

namespace csa::bench {

// The database's own scan of the list through its C interface, the practical limit of any reader:
// SQLite's sqlite3_step loop reading every column by its stored type, or libpq in single-row mode reading
// every value. The connection is opened once; each scan prepares, binds, runs and reads every row.
class CScan {
public:
    virtual ~CScan() = default;
    virtual qint64 scan(const ListSelect& select, double& elapsedMs) = 0; // returns the row count
    virtual QString name() const = 0;                                     // "sqlite3_step", "libpq"

    // The scan for the database's backend; throws csa::Error when it cannot connect.
    static std::unique_ptr<CScan> open(const serverdb::DatabaseSettings& database);
};

} // namespace csa::bench

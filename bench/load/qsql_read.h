#pragma once

#include "csa/serverdb/database_settings.h"
#include "list_select.h"

namespace csa::bench {

// What a plain Qt program would do to read the list: one forward-only QSqlQuery on its own connection,
// value(i) of every column into a row of QVariants, every row kept until the read ends.
class QSqlListRead {
public:
    explicit QSqlListRead(const serverdb::DatabaseSettings& database); // opens the connection
    ~QSqlListRead();
    QSqlListRead(const QSqlListRead&) = delete;
    QSqlListRead& operator=(const QSqlListRead&) = delete;

    // Prepares, binds, runs and reads every row; returns the row count. `elapsedMs` covers all of that;
    // freeing the rows afterwards is left out of it.
    qint64 read(const ListSelect& select, double& elapsedMs) const;

private:
    QString m_connection;
};

} // namespace csa::bench

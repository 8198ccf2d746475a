/*
 * Reads the list through Qt SQL as a reference time. The named connection is opened once in the
 * constructor, and each read looks it up again by name and runs a new query on it.
 */
#include "qsql_read.h"

#include "csa/serverdb/connection.h"
#include "csa/serverdb/database_error.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>

namespace csa::bench {

QSqlListRead::QSqlListRead(const serverdb::DatabaseSettings& database)
    : m_connection(QStringLiteral("csa-bench-qsql")) {
    serverdb::openDatabase(database, m_connection);
}

QSqlListRead::~QSqlListRead() {
    serverdb::closeDatabase(m_connection);
}

qint64 QSqlListRead::read(const ListSelect& select, double& elapsedMs) const {
    // Declared outside the timed block, so the rows are still alive when the clock is read,
    // whereas the query's own cleanup is timed.
    QList<QVariantList> rows;
    QElapsedTimer timer;
    timer.start();
    {
        // false keeps the lookup from opening a closed connection by itself.
        QSqlQuery query(QSqlDatabase::database(m_connection, false));
        // Has to precede prepare(); it spares the driver from caching rows for moving backwards.
        query.setForwardOnly(true);
        if (!query.prepare(select.sql))
            serverdb::throwDatabaseError(QStringLiteral("Prepare failed"), query.lastError());
        for (const QVariant& value : select.values)
            query.addBindValue(value);
        if (!query.exec())
            serverdb::throwDatabaseError(QStringLiteral("Query failed"), query.lastError());
        while (query.next()) {
            QVariantList row;
            row.reserve(kListColumnCount);
            for (int column = 0; column < kListColumnCount; ++column)
                row.append(query.value(column));
            rows.append(std::move(row));
        }
    }
    elapsedMs = double(timer.nsecsElapsed()) / 1e6;
    return rows.size();
}

} // namespace csa::bench

#pragma once

#include "native_rows.h"

#include <QSqlDriver>

struct sqlite3;
struct pg_conn;

namespace csa::methods {

// The client library's handle under a Qt connection (sqlite3 or pg_conn); null when it is not open.
template <typename Handle> Handle* handleOf(const QSqlDatabase& db) {
    const QVariant handle = db.driver()->handle();
    return handle.isValid() ? *static_cast<Handle* const*>(handle.constData()) : nullptr;
}

std::unique_ptr<NativeRows> openSqliteRows(sqlite3* db, const QString& sql, const QVariantList& values);
std::unique_ptr<NativeRows> openPostgresRows(pg_conn* connection, const QString& sql,
                                             const QVariantList& values, RowVolume volume);

// The bound form of a value: its text as UTF-8, nothing for null.
std::optional<QByteArray> boundText(const QVariant& value);

} // namespace csa::methods

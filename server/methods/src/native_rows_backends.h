#pragma once

#include "native_rows.h"

struct sqlite3;
struct pg_conn;

namespace csa::methods {

std::unique_ptr<NativeRows> openSqliteRows(sqlite3* db, const QString& sql, const QVariantList& values);
std::unique_ptr<NativeRows> openPostgresRows(pg_conn* connection, const QString& sql,
                                             const QVariantList& values, RowVolume volume);

// The bound form of a value: its text as UTF-8, nothing for null.
std::optional<QByteArray> boundText(const QVariant& value);

} // namespace csa::methods

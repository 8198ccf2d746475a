#pragma once

#include "csa/serverdb/database_settings.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

// A value as the C interfaces take and give it: text, or null.
using DirectValue = std::optional<QByteArray>;
using DirectValues = QList<DirectValue>;

// One row of a result, as the database's C interface holds it.
class DirectRow {
public:
    virtual ~DirectRow() = default;
    virtual int columnCount() const = 0;
    virtual bool isNull(int column) const = 0;
    virtual QByteArrayView text(int column) const = 0; // the value as text (empty for null)
    DirectValue value(int column) const;
};

// One connection of the direct reference, through the database's own C interface (sqlite3, libpq), the
// way the server reads its packets: every statement prepared, bound with text values and stepped through.
class DirectConnection {
public:
    using RowVisitor = std::function<void(const DirectRow&)>;

    // Opens a connection with the server's settings (SQLite: foreign keys, busy time-out, synchronous
    // NORMAL); throws csa::Error.
    static std::unique_ptr<DirectConnection> open(const csa::serverdb::DatabaseSettings& settings);
    virtual ~DirectConnection() = default;

    // Runs one statement with "?" placeholders, reads every value of every row and shows each row to
    // `visit`. Returns the rows read, or the rows changed by a statement that yields none. Throws
    // csa::Error.
    virtual qint64 run(const QByteArray& sql, const DirectValues& values, const RowVisitor& visit = {}) = 0;

    // Statements that open a write transaction, as the server's transactions do (SQLite takes the write
    // lock at once).
    virtual QByteArray beginWrite() const = 0;
};

// Rolls the write transaction back unless it was committed.
class DirectTransaction {
public:
    explicit DirectTransaction(DirectConnection& db);
    ~DirectTransaction();
    DirectTransaction(const DirectTransaction&) = delete;
    DirectTransaction& operator=(const DirectTransaction&) = delete;
    void commit();

private:
    DirectConnection& m_db;
    bool m_open = true;
};

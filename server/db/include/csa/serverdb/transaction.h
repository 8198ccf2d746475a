#pragma once

#include <QSqlDatabase>

namespace csa::serverdb {

// A database transaction that rolls back unless committed. On SQLite it takes the write lock at once
// (BEGIN IMMEDIATE), so that two writers wait for each other instead of failing halfway.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db); // throws DatabaseError when it cannot begin
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit(); // throws DatabaseError; afterwards the destructor does nothing

private:
    QSqlDatabase m_db;
    bool m_open = false;
};

} // namespace csa::serverdb

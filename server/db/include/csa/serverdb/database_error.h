#pragma once

#include "csa/data/errors.h"

class QSqlError;

namespace csa::serverdb {

// A failure of the database layer; the message is meant for the person who reads the server's reply.
class DatabaseError : public csa::Error {
public:
    using csa::Error::Error;
};

// Throws a DatabaseError "<what>: <driver text>" for a failed database call.
[[noreturn]] void throwDatabaseError(const QString& what, const QSqlError& error);

} // namespace csa::serverdb

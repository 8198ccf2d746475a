/*
 * Gives the benchmarks a running checksum over values read through SQLite and libpq, and opens
 * their libpq connection. A text counts by its length and first byte, not by its full content.
 * Since each step multiplies the old sum by 31, the order of the reads matters.
 */
#include "c_reads.h"

#include "csa/data/errors.h"

namespace csa::bench {

void Checksum::addColumn(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        add(quint64(sqlite3_column_int64(statement, column)));
        break;
    case SQLITE_FLOAT:
        add(quint64(sqlite3_column_double(statement, column)));
        break;
    case SQLITE_TEXT: {
        const unsigned char* text = sqlite3_column_text(statement, column);
        // "abc" adds 3 + 97 = 100.
        add(quint64(sqlite3_column_bytes(statement, column)) + (text ? text[0] : 0));
        break;
    }
    default:
        // A null still multiplies the sum here, while addValue skips it.
        add(0);
    }
}

void Checksum::addValue(const PGresult* result, int column) {
    if (!PQgetisnull(result, 0, column))
        add(quint64(PQgetlength(result, 0, column)) + quint64(quint8(PQgetvalue(result, 0, column)[0])));
}

PGconn* connectLibpq(const serverdb::DatabaseSettings& settings) {
    // These arrays must outlive the connect call, because values only points into them.
    const QByteArray host = settings.host.toUtf8();
    const QByteArray port = QByteArray::number(settings.port);
    const QByteArray name = settings.databaseName.toUtf8();
    const QByteArray user = settings.user.toUtf8();
    const char* keys[] = {"host", "port", "dbname", "user", nullptr};
    const char* values[] = {host.constData(), port.constData(), name.constData(), user.constData(), nullptr};
    PGconn* connection = PQconnectdbParams(keys, values, 0);
    if (PQstatus(connection) != CONNECTION_OK) {
        // The message belongs to the connection, so it is copied before PQfinish frees it.
        const QString failure = libpqError(connection);
        PQfinish(connection);
        throw Error(failure);
    }
    return connection;
}

QString libpqError(PGconn* connection) {
    return QStringLiteral("libpq: %1").arg(QString::fromUtf8(PQerrorMessage(connection)));
}

} // namespace csa::bench

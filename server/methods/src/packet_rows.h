#pragma once

#include "csa/data/packet.h"

#include <QCborValue>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <functional>

namespace csa::methods {

// A forward-only query, prepared, bound and run: its rows are read once, as the database delivers them.
// Throws serverdb::DatabaseError.
QSqlQuery selectRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values = {});

// Writes one stored column value into the packet as a value of the field's type.
void writeStoredValue(PacketWriter& writer, FieldType type, const QVariant& value);

// Writes a text the server composed; the empty text is written as an empty value.
void writeText(PacketWriter& writer, const QString& text);

// A text field that the server composes from the columns of the current row.
using Composer = std::function<QString(const QSqlQuery& row)>;

// Streams the rows of a query whose column i holds field i into a data packet. Where `composers` has a
// function for a field, that field is written from it instead (its column is not read); the query may
// carry further columns after the fields for the composers to read.
DataPacket packetFromQuery(QSqlQuery& query, const FieldDefs& fields, const QList<Composer>& composers = {});

// The data packet of a selection whose columns are the fields, in order, as a call's result.
QCborValue selectPacket(const QSqlDatabase& db, const FieldDefs& fields, const QString& sql,
                        const QVariantList& values = {});

// The position of a field in a layout; throws csa::Error when the layout lacks it.
int fieldIndex(const FieldDefs& fields, const char* name);

DataPacket emptyPacket(const FieldDefs& fields);

inline QCborValue resultOf(const DataPacket& packet) {
    return QCborValue(packet.bytes());
}

} // namespace csa::methods

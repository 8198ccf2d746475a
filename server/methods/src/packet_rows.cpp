/*
 * Turns the rows of a SELECT into data packets while they are being read. selectPacket opens the
 * rows and packetFromRows loops over them, giving each field either to its Composer or to
 * writeColumn; both write to the one PacketWriter open at that moment. With a part sender, full
 * packets leave during the loop and only the last one is returned. selectRows stands apart and
 * hands back a plain QtSql query.
 */
#include "packet_rows.h"

#include "csa/serverdb/database_error.h"
#include "csa/serverdb/sql_query.h"
#include "long_read_turn.h"

#include <QSqlError>
#include <optional>

namespace csa::methods {

QSqlQuery selectRows(const QSqlDatabase& db, const QString& sql, const QVariantList& values) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        serverdb::throwDatabaseError(QStringLiteral("Comando SQL recusado"), query.lastError());
    serverdb::bindValues(query, values);
    serverdb::execQuery(query);
    return query;
}

void writeColumn(PacketWriter& writer, FieldType type, const NativeRows& row, int column) {
    // NULL must be caught before the switch: number() on PostgreSQL's text results would turn its
    // empty text into 0.
    if (row.isNull(column)) {
        writer.addNull();
        return;
    }
    switch (type) {
    case FieldType::String:
        writer.addUtf8(row.text(column));
        return;
    case FieldType::DateTime: // a text that is no date-time is written as an empty value
        if (const std::optional<qint64> ms = row.wallMs(column))
            writer.addWallMs(*ms);
        else
            writer.addNull();
        return;
    case FieldType::Float:
        writer.addFloat(row.number(column));
        return;
    case FieldType::Integer:
        writer.addInteger(qint64(row.number(column)));
        return;
    case FieldType::Blob:
        writer.addBlob(row.bytes(column));
        return;
    }
}

void writeText(PacketWriter& writer, const QString& text) {
    if (text.isEmpty())
        writer.addNull();
    else
        writer.addString(text);
}

void Composer::write(PacketWriter& writer, const NativeRows& row, QByteArray& buffer) const {
    if (m_text) {
        writeText(writer, m_text(row));
        return;
    }
    // A UTF-8 composer appends, so the previous row's text has to go first; truncating keeps the
    // memory for reuse.
    buffer.truncate(0);
    m_utf8(row, buffer);
    if (buffer.isEmpty())
        writer.addNull();
    else
        writer.addUtf8(buffer);
}

DataPacket packetFromRows(NativeRows& rows, const FieldDefs& fields, const QList<Composer>& composers,
                          const PartSender& sendPart) {
    std::optional<PacketWriter> writer(std::in_place, fields);
    int rowsInPart = 0;
    int partRows = kFirstPartRows;
    QByteArray composed;
    while (rows.next()) {
        // Tested only once a further row has been read, so the packet returned after sent parts is
        // not empty: 250 rows come back whole, while 251 send 250 and return 1. The next full
        // parts hold 500, 1000 and then 2000 rows.
        if (sendPart && rowsInPart == partRows) {
            sendPart(writer->finish().bytes());
            writer.emplace(fields);
            rowsInPart = 0;
            partRows = rowsOfPartAfter(partRows);
        }
        writer->beginRow();
        for (int column = 0; column < fields.size(); ++column) {
            // The composer list may be shorter than the fields or hold empty entries; those fields
            // take the column of the same index.
            if (column < composers.size() && composers[column])
                composers[column].write(*writer, rows, composed);
            else
                writeColumn(*writer, fields[column].type, rows, column);
        }
        writer->endRow();
        ++rowsInPart;
    }
    return writer->finish();
}

QCborValue selectPacket(const QSqlDatabase& db, const FieldDefs& fields, const QString& sql,
                        const QVariantList& values, const QList<Composer>& composers, RowVolume volume,
                        const PartSender& sendPart) {
    // Declared before the rows, so it is destroyed after them: the turn lasts until the cursor is
    // closed.
    std::optional<LongReadTurn> turn;
    if (volume == RowVolume::Many)
        turn.emplace();
    const std::unique_ptr<NativeRows> rows = NativeRows::open(db, sql, values, volume);
    return resultOf(packetFromRows(*rows, fields, composers, sendPart));
}

int fieldIndex(const FieldDefs& fields, const char* name) {
    for (int i = 0; i < fields.size(); ++i) {
        if (fields[i].name == QLatin1String(name))
            return i;
    }
    throw Error(QStringLiteral("Campo %1 ausente do leiaute.").arg(QLatin1String(name)));
}

DataPacket emptyPacket(const FieldDefs& fields) {
    return PacketWriter(fields).finish();
}

} // namespace csa::methods

#include "packet_rows.h"

#include "csa/serverdb/database_error.h"
#include "csa/serverdb/sql_query.h"
#include "stored_values.h"

#include <QSqlError>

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

void writeStoredValue(PacketWriter& writer, FieldType type, const QVariant& value) {
    if (value.isNull()) {
        writer.addNull();
        return;
    }
    switch (type) {
    case FieldType::String:
        writer.addString(value.toString());
        return;
    case FieldType::DateTime:
        writer.addDateTime(storedDateTime(value));
        return;
    case FieldType::Float:
        writer.addFloat(value.toDouble());
        return;
    case FieldType::Integer:
        writer.addInteger(value.toLongLong());
        return;
    case FieldType::Blob:
        writer.addBlob(value.toByteArray());
        return;
    }
}

void writeText(PacketWriter& writer, const QString& text) {
    if (text.isEmpty())
        writer.addNull();
    else
        writer.addString(text);
}

DataPacket packetFromQuery(QSqlQuery& query, const FieldDefs& fields, const QList<Composer>& composers) {
    PacketWriter writer(fields);
    while (query.next()) {
        writer.beginRow();
        for (int column = 0; column < fields.size(); ++column) {
            if (column < composers.size() && composers[column])
                writeText(writer, composers[column](query));
            else
                writeStoredValue(writer, fields[column].type, query.value(column));
        }
        writer.endRow();
    }
    return writer.finish();
}

QCborValue selectPacket(const QSqlDatabase& db, const FieldDefs& fields, const QString& sql,
                        const QVariantList& values) {
    QSqlQuery query = selectRows(db, sql, values);
    return resultOf(packetFromQuery(query, fields));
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

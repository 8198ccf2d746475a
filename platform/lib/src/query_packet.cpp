/*
 * Converts the rows of an executed query into a DataPacket. readQueryPacket first settles the
 * field list and the result column behind each field, either from the declared fields or from the
 * driver's column types. It then walks the rows once and hands each value to addValue, which
 * converts it by field type and writes it to the PacketWriter.
 */
#include "query_packet.h"

#include "csa/data/datetime.h"
#include "csa/data/errors.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace csa {
namespace {

// Size of a text column whose driver reports no length (SQLite).
constexpr int unknownTextSize = 4000;

FieldDef fieldOf(const QSqlField& column) {
    FieldDef def;
    def.name = column.name().toUpper();
    def.size = 0;
    switch (column.metaType().id()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        def.type = FieldType::Integer;
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        def.type = FieldType::Float;
        break;
    // A plain date becomes a date-time field too; wallClockOf sets its time to midnight.
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        def.type = FieldType::DateTime;
        break;
    case QMetaType::QByteArray:
        def.type = FieldType::Blob;
        break;
    // Types not listed above travel as text. The size is the column's length if the driver reports
    // a positive one.
    default:
        def.type = FieldType::String;
        def.size = column.length() > 0 ? column.length() : unknownTextSize;
        break;
    }
    return def;
}

// Date-times come as QDateTime/QDate (PostgreSQL) or ISO-8601 text (SQLite).
QDateTime wallClockOf(const QVariant& value, const QString& fieldName) {
    QDateTime parsed;
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        parsed = value.toDateTime();
        break;
    case QMetaType::QDate:
        parsed = QDateTime(value.toDate(), QTime(0, 0));
        break;
    default:
        // Text such as "2001-02-03 04:05:06" is parsed as "2001-02-03T04:05:06". Text that does
        // not parse gives an invalid value and ends in the error below.
        parsed = QDateTime::fromString(value.toString().trimmed().replace(QLatin1Char(' '), QLatin1Char('T')),
                                       Qt::ISODateWithMs);
        break;
    }
    if (!parsed.isValid())
        throw Error(QStringLiteral("Data inválida no campo %1: \"%2\".").arg(fieldName, value.toString()),
                    QStringLiteral("database"));
    // Only the date and time as they read are passed on; a zone or offset of the source value is
    // neither applied nor kept.
    return wallClock(parsed.date(), parsed.time());
}

void addValue(PacketWriter& writer, const FieldDef& def, const QVariant& value) {
    if (value.isNull()) {
        writer.addNull();
        return;
    }
    // The field's type decides, not the variant's, so SQLite text is parsed as a date-time when
    // the field is declared as one.
    switch (def.type) {
    case FieldType::String:
        writer.addString(value.toString());
        break;
    case FieldType::DateTime:
        writer.addDateTime(wallClockOf(value, def.name));
        break;
    case FieldType::Float:
        writer.addFloat(value.toDouble());
        break;
    case FieldType::Integer:
        writer.addInteger(value.toLongLong());
        break;
    case FieldType::Blob:
        writer.addBlob(value.toByteArray());
        break;
    }
}

} // namespace

DataPacket readQueryPacket(QSqlQuery& query, const FieldDefs& declared) {
    const QSqlRecord record = query.record();
    FieldDefs fields = declared;
    QList<int> columns;
    if (declared.isEmpty()) {
        for (int column = 0; column < record.count(); ++column) {
            fields << fieldOf(record.field(column));
            columns << column;
        }
    } else {
        for (const FieldDef& def : declared) {
            // The declared order rules and surplus result columns are ignored: fields B, A over a
            // result A, B, C give the columns 1, 0.
            const int column = record.indexOf(def.name);
            if (column < 0)
                throw Error(QStringLiteral("A consulta não retorna o campo %1.").arg(def.name),
                            QStringLiteral("database"));
            columns << column;
        }
    }
    PacketWriter writer(fields);
    // The first next() moves to the first row, so the query must be executed but not yet advanced;
    // rows already passed would be missing from the packet.
    while (query.next()) {
        writer.beginRow();
        for (qsizetype i = 0; i < fields.size(); ++i)
            addValue(writer, fields.at(i), query.value(columns.at(i)));
        writer.endRow();
    }
    // next() returns false both at the end and on a failure. Without this check a broken read
    // would pass for a complete, shorter result.
    if (query.lastError().isValid())
        throw Error(query.lastError().text(), QStringLiteral("database"));
    return writer.finish();
}

} // namespace csa

/*
 * Converts between rows keyed by field name and packets: packetOf() builds a data packet from such
 * rows, and insertedValues() reads a single inserted row out of a change packet.
 */
#include "csa/testsupport/packet_rows.h"

#include <algorithm>

namespace csa::test {

DataPacket packetOf(const FieldDefs& fields, const QList<QVariantMap>& rows) {
    QList<QVariantList> packetRows;
    for (const QVariantMap& values : rows) {
        // A field that the map leaves out keeps an invalid QVariant, so a row may name only the
        // fields that matter.
        QVariantList row(fields.size());
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const auto field = std::find_if(fields.cbegin(), fields.cend(),
                                            [&](const FieldDef& def) { return def.name == it.key(); });
            if (field == fields.cend())
                qFatal("no field %s", qPrintable(it.key()));
            row[int(field - fields.cbegin())] = it.value();
        }
        packetRows << row;
    }
    return DataPacket::fromRows(fields, packetRows);
}

QVariantMap insertedValues(const QVariant& changePacketArgument) {
    const ChangePacket packet(changePacketArgument.toByteArray());
    const FieldDefs fields = packet.fields();
    const QList<RowChange> changes = packet.changes();
    QVariantMap values;
    if (changes.size() != 1 || changes.first().kind != RowChange::Kind::Insert)
        return values;
    const RowChange& change = changes.first();
    // The values run parallel to the field indexes: with changed {0, 2}, current[0] belongs to
    // field 0 and current[1] to field 2.
    for (qsizetype i = 0; i < change.changed.size(); ++i)
        values.insert(fields.at(change.changed.at(i)).name, change.current.at(i));
    return values;
}

} // namespace csa::test

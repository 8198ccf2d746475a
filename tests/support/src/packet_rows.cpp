#include "csa/testsupport/packet_rows.h"

#include <algorithm>

namespace csa::test {

DataPacket packetOf(const FieldDefs& fields, const QList<QVariantMap>& rows) {
    QList<QVariantList> packetRows;
    for (const QVariantMap& values : rows) {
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

} // namespace csa::test

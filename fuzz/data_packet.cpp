// A data packet as the client receives it: decoded by value, and loaded into a record set whose every
// value of every row is then read as text and as a variant, and written back as a packet.
#include "csa/data/errors.h"
#include "csa/data/packet.h"
#include "csa/data/recordset.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const csa::DataPacket packet(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    csa::PacketLimits limits;
    limits.maxStringBytes = 1 << 20;
    try {
        packet.fields(limits);
        packet.rows(limits);
    } catch (const csa::Error&) {
    }
    csa::RecordSet set(QStringLiteral("cdsFuzz"));
    try {
        set.loadPacket(packet);
    } catch (const csa::Error&) {
        return 0;
    }
    for (int row = 0; row < set.recordCount(); ++row) {
        set.moveTo(row);
        for (int field = 0; field < set.fieldCount(); ++field) {
            set.field(field).asString();
            set.field(field).value();
            set.field(field).displayText();
        }
    }
    csa::DataPacket(set.toPacket().bytes()).rows();
    return 0;
}

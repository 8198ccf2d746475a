// A change packet as the server receives it from SetServPres: its fields and every change, written
// again from what was read and read back.
#include "csa/data/errors.h"
#include "csa/data/packet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const csa::ChangePacket packet(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    csa::PacketLimits limits;
    limits.maxStringBytes = 1 << 20;
    csa::FieldDefs fields;
    QList<csa::RowChange> changes;
    try {
        fields = packet.fields(limits);
        changes = packet.changes(limits);
    } catch (const csa::Error&) {
        return 0;
    }
    const csa::ChangePacket again = csa::ChangePacket::make(fields, changes);
    if (again.changes().size() != changes.size())
        __builtin_trap(); // what was read must write and read back the same
    return 0;
}

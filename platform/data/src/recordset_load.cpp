/*
 * Moves whole record sets in and out of packets. Loading is handed to PacketLoader, which is given
 * the packet and then told to finish. Writing reads the stored row blocks directly and emits a
 * header, then one array per row listed in `visible`, so rows outside that list are not written.
 * Closing drops the rows and moves the set to Inactive.
 */
#include "csa/data/errors.h"
#include "csa/data/packet_loader.h"
#include "packet_format.h"
#include "recordset_impl.h"

namespace csa {

using detail::RowData;

void RecordSet::loadPacket(const DataPacket& packet) {
    PacketLoader loader(*this);
    loader.add(packet);
    loader.finish();
}

void RecordSet::close() {
    if (d->state == State::Inactive)
        return;
    // Rows go before the arena because releasing a row reads a flag inside its block, which may
    // lie in an arena chunk.
    d->rows.clear();
    d->rowArena = {};
    d->visible.clear();
    d->editSnapshot = {};
    d->setState(State::Inactive);
    d->resetToFirst();
    d->runHook(afterClose);
}

namespace {

// Stored values go to the wire as they are: UTF-8 text, 8-byte numbers, raw bytes.
void writeStored(detail::CborOutput& out, const RowData& row, int field, FieldType type) {
    if (row.isNull(field)) {
        out.null();
        return;
    }
    switch (type) {
    case FieldType::String:
        out.utf8(row.bytes(field));
        break;
    case FieldType::DateTime:
    case FieldType::Integer:
        out.integer(row.int64(field));
        break;
    case FieldType::Float:
        out.real(row.float64(field));
        break;
    case FieldType::Blob:
        out.bytes(row.bytes(field));
        break;
    }
}

} // namespace

DataPacket RecordSet::toPacket() const {
    if (d->fields.isEmpty())
        throw Error(QStringLiteral("%1 não tem campos.").arg(d->name));
    detail::CborOutput out;
    detail::writeHeader(out, d->fields, detail::rowsKey);
    out.startIndefiniteArray();
    for (int physical : d->visible) {
        const RowData& row = d->rows[size_t(physical)].values;
        // Nulls are written as items too, so every row array has fieldCount() entries.
        out.startArray(fieldCount());
        for (int column = 0; column < fieldCount(); ++column)
            writeStored(out, row, column, d->typeOf(column));
    }
    out.endIndefinite();
    return DataPacket(out.take());
}

} // namespace csa

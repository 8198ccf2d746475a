#include "csa/data/errors.h"
#include "packet_format.h"
#include "recordset_impl.h"

namespace csa {

using detail::CborInput;
using detail::RowBuilder;
using detail::RowData;
using detail::Scalar;

namespace {

void appendScalar(RowBuilder& builder, const Scalar& value) {
    switch (value.kind) {
    case Scalar::Kind::Null:
        builder.appendNull();
        break;
    case Scalar::Kind::Integer:
        builder.appendInt64(value.integer);
        break;
    case Scalar::Kind::Double:
        builder.appendDouble(value.real);
        break;
    case Scalar::Kind::Text:
    case Scalar::Kind::Bytes:
        builder.appendBytes(value.bytes);
        break;
    }
}

// The layout that a packet loads into: the declared fields, then the packet's other fields. Fills
// `sourceOf` with the packet column of every layout field (-1 for a declared field the packet lacks).
FieldDefs layoutFor(const FieldDefs& declared, const FieldDefs& packet, std::vector<int>& sourceOf,
                    const QString& setName) {
    FieldDefs layout = declared.isEmpty() ? packet : declared;
    sourceOf.assign(size_t(layout.size()), -1);
    for (qsizetype column = 0; column < packet.size(); ++column) {
        const FieldDef& incoming = packet[column];
        qsizetype target = -1;
        for (qsizetype i = 0; i < layout.size() && target < 0; ++i) {
            if (layout[i].name.compare(incoming.name, Qt::CaseInsensitive) == 0)
                target = i;
        }
        if (target < 0) {
            layout.append(incoming);
            sourceOf.push_back(int(column));
            continue;
        }
        if (layout[target].type != incoming.type)
            throw Error(
                QStringLiteral("Pacote de dados inválido: o campo %1 de %2 tem tipo diferente do declarado.")
                    .arg(incoming.name, setName));
        sourceOf[size_t(target)] = int(column);
    }
    return layout;
}

bool isIdentity(const std::vector<int>& sourceOf, qsizetype packetColumns) {
    if (qsizetype(sourceOf.size()) != packetColumns)
        return false;
    for (size_t i = 0; i < sourceOf.size(); ++i) {
        if (sourceOf[i] != int(i))
            return false;
    }
    return true;
}

} // namespace

void RecordSet::loadPacket(const DataPacket& packet) {
    // Decode everything first: a malformed packet leaves the set as it was.
    CborInput in(packet.bytes(), PacketLimits{});
    const FieldDefs packetFields = detail::readHeader(in, detail::rowsKey);
    std::vector<int> sourceOf;
    FieldDefs layout = layoutFor(d->declared, packetFields, sourceOf, d->name);
    std::vector<FilterCondition> filter = d->resolvedFilter(d->conditions, layout);
    const bool identity = isIdentity(sourceOf, packetFields.size());

    std::vector<RowEntry> loaded;
    RowBuilder wire(int(packetFields.size()));
    RowBuilder arranged(int(layout.size()));
    in.enterArray();
    while (detail::readRow(in, packetFields, [&](int, const Scalar& value) { appendScalar(wire, value); })) {
        RowEntry entry;
        entry.values = wire.finish();
        if (!identity) {
            for (int source : sourceOf) {
                if (source < 0)
                    arranged.appendNull();
                else
                    arranged.appendFrom(entry.values, source);
            }
            entry.values = arranged.finish();
        }
        loaded.push_back(std::move(entry));
    }
    in.leave();
    detail::readFooter(in);

    const State previous = d->state;
    d->setFields(std::move(layout));
    d->conditions = std::move(filter);
    d->rows = std::move(loaded);
    d->editSnapshot = {};
    d->state = State::Browse;
    d->rebuildVisible();
    d->resetToFirst();
    if (previous != State::Browse)
        d->notify(&RecordSet::stateChanged, State::Browse);
    d->runHook(afterOpen);
    d->runHook(afterScroll);
}

void RecordSet::close() {
    if (d->state == State::Inactive)
        return;
    d->rows.clear();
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
        out.startArray(fieldCount());
        for (int column = 0; column < fieldCount(); ++column)
            writeStored(out, row, column, d->typeOf(column));
    }
    out.endIndefinite();
    return DataPacket(out.take());
}

} // namespace csa

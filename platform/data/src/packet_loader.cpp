#include "csa/data/packet_loader.h"

#include "csa/data/errors.h"
#include "packet_format.h"
#include "recordset_impl.h"

namespace csa {

using detail::CborInput;
using detail::RowBuilder;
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

struct PacketLoader::Impl {
    enum class Phase { Collecting, Failed, Finished };

    explicit Impl(RecordSet& loaded)
        : set(loaded)
        , target(*loaded.d) {}

    void start(const FieldDefs& fields);
    void decodeRows(CborInput& in);

    RecordSet& set;
    RecordSetImpl& target;
    Phase phase = Phase::Collecting;
    int parts = 0;
    FieldDefs partFields; // the fields of the first part, which every later part must repeat
    FieldDefs layout;
    std::vector<int> sourceOf;
    bool identity = false;
    detail::RowArena arena; // before the rows: they are cut from it
    std::vector<RowEntry> rows;
};

void PacketLoader::Impl::start(const FieldDefs& fields) {
    layout = layoutFor(target.declared, fields, sourceOf, target.name);
    identity = isIdentity(sourceOf, fields.size());
    partFields = fields;
}

void PacketLoader::Impl::decodeRows(CborInput& in) {
    RowBuilder wire(int(partFields.size()));
    RowBuilder arranged(int(layout.size()));
    in.enterArray();
    while (detail::readRow(in, partFields, [&](int, const Scalar& value) { appendScalar(wire, value); })) {
        RowEntry entry;
        entry.values = wire.finish(identity ? &arena : nullptr);
        if (!identity) {
            for (int source : sourceOf) {
                if (source < 0)
                    arranged.appendNull();
                else
                    arranged.appendFrom(entry.values, source);
            }
            entry.values = arranged.finish(&arena);
        }
        rows.push_back(std::move(entry));
    }
    in.leave();
    detail::readFooter(in);
}

PacketLoader::PacketLoader(RecordSet& target)
    : d(std::make_unique<Impl>(target)) {}

PacketLoader::~PacketLoader() = default;

void PacketLoader::add(const DataPacket& part) {
    if (d->phase != Impl::Phase::Collecting)
        throw Error(QStringLiteral("Carga de %1 encerrada: não aceita outra parte.").arg(d->target.name));
    try {
        CborInput in(part.bytes(), PacketLimits{});
        const FieldDefs fields = detail::readHeader(in, detail::rowsKey);
        if (d->parts == 0)
            d->start(fields);
        else if (fields != d->partFields)
            throw Error(QStringLiteral("Pacote de dados inválido: a parte %1 de %2 tem campos diferentes "
                                       "dos da primeira parte.")
                            .arg(d->parts + 1)
                            .arg(d->target.name));
        d->decodeRows(in);
        ++d->parts;
    } catch (...) {
        // The list misses a part now: drop what was decoded and refuse to finish.
        d->phase = Impl::Phase::Failed;
        d->rows = std::vector<RowEntry>();
        d->arena = {};
        throw;
    }
}

void PacketLoader::finish() {
    if (d->phase == Impl::Phase::Failed)
        throw Error(QStringLiteral("Carga de %1 incompleta: uma parte foi recusada.").arg(d->target.name));
    if (d->phase == Impl::Phase::Finished)
        throw Error(QStringLiteral("Carga de %1 já encerrada.").arg(d->target.name));
    if (d->parts == 0)
        throw Error(QStringLiteral("Carga de %1 sem nenhuma parte.").arg(d->target.name));

    RecordSetImpl& t = d->target;
    std::vector<FilterCondition> filter = t.resolvedFilter(t.conditions, d->layout);
    d->phase = Impl::Phase::Finished;

    using State = RecordSet::State;
    const State previous = t.state;
    t.setFields(std::move(d->layout));
    t.conditions = std::move(filter);
    t.rows = std::move(d->rows); // the old rows go before the arena they were cut from
    t.rowArena = std::move(d->arena);
    t.editSnapshot = {};
    t.state = State::Browse;
    t.rebuildVisible();
    t.resetToFirst();
    if (previous != State::Browse)
        t.notify(&RecordSet::stateChanged, State::Browse);
    t.runHook(d->set.afterOpen);
    t.runHook(d->set.afterScroll);
}

} // namespace csa

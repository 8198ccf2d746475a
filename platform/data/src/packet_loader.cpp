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

// The set's own list while the rows of a load in progress show in its place.
struct ShelvedList {
    detail::RowArena rowArena; // before the rows: they are cut from it
    std::vector<RowEntry> rows;
    std::vector<int> visible;
    FieldDefs fields;
    std::vector<FieldType> types;
    QHash<QString, int> exactIndex;
    std::vector<FieldExtras> extras;
    std::vector<FilterCondition> conditions;
    detail::RowData editSnapshot;
    RecordSet::State state = RecordSet::State::Inactive;
    int current = -1;
    int readOverride = -1;
    int insertOrigin = -1;
    bool bof = true;
    bool eof = true;
};

// The members that make a set's list, from one holder to the other: the rows go before the arena they were
// cut from; the layout is copied, since a set still reads its own while it takes another.
template <typename From, typename To> void moveList(From& from, To& to) {
    to.rows = std::move(from.rows);
    to.rowArena = std::move(from.rowArena);
    to.visible = std::move(from.visible);
    to.fields = from.fields;
    to.types = from.types;
    to.exactIndex = from.exactIndex;
    to.extras = from.extras;
    to.conditions = std::move(from.conditions);
    to.editSnapshot = std::move(from.editSnapshot);
    to.state = from.state;
    to.current = from.current;
    to.readOverride = from.readOverride;
    to.insertOrigin = from.insertOrigin;
    to.bof = from.bof;
    to.eof = from.eof;
}

struct PacketLoader::Impl {
    enum class Phase { Collecting, Failed, Finished };

    explicit Impl(RecordSet& loaded)
        : set(loaded)
        , target(*loaded.d) {}
    ~Impl() { restore(); }

    void start(const FieldDefs& fields);
    void decodeRows(CborInput& in);
    void fail();
    std::vector<RowEntry>& loadedRows() { return shelved ? target.rows : rows; }
    detail::RowArena& loadedArena() { return shelved ? target.rowArena : arena; }
    void shelve(std::vector<FilterCondition> filter);
    void restore();
    void appendVisible();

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
    std::unique_ptr<ShelvedList> shelved; // set while the loaded rows show in the set
    size_t shownRows = 0;                 // loaded rows already offered to the set's visible list
};

void PacketLoader::Impl::start(const FieldDefs& fields) {
    layout = layoutFor(target.declared, fields, sourceOf, target.name);
    identity = isIdentity(sourceOf, fields.size());
    partFields = fields;
}

void PacketLoader::Impl::decodeRows(CborInput& in) {
    RowBuilder wire(int(partFields.size()));
    RowBuilder arranged(int(layout.size()));
    std::vector<RowEntry>& into = loadedRows();
    detail::RowArena& blocks = loadedArena();
    in.enterArray();
    while (detail::readRow(in, partFields, [&](int, const Scalar& value) { appendScalar(wire, value); })) {
        RowEntry entry;
        entry.values = wire.finish(identity ? &blocks : nullptr);
        if (!identity) {
            for (int source : sourceOf) {
                if (source < 0)
                    arranged.appendNull();
                else
                    arranged.appendFrom(entry.values, source);
            }
            entry.values = arranged.finish(&blocks);
        }
        into.push_back(std::move(entry));
    }
    in.leave();
    detail::readFooter(in);
}

// The list misses a part now: drop what was decoded, bring the set's own list back, refuse to finish.
void PacketLoader::Impl::fail() {
    phase = Phase::Failed;
    restore();
    rows = std::vector<RowEntry>();
    arena = {};
}

void PacketLoader::Impl::shelve(std::vector<FilterCondition> filter) {
    RecordSetImpl& t = target;
    shelved = std::make_unique<ShelvedList>();
    moveList(t, *shelved);

    t.setFields(layout);
    t.conditions = std::move(filter);
    t.rows = std::move(rows);
    t.rowArena = std::move(arena);
    t.visible.clear();
    t.editSnapshot = {};
    t.readOverride = -1;
    t.state = RecordSet::State::Browse; // silently: the state changes for the screen at finish()
    shownRows = 0;
    appendVisible();
    t.current = t.visible.empty() ? -1 : 0;
    t.bof = true;
    t.notify(&RecordSet::rowsReset);
}

void PacketLoader::Impl::restore() {
    if (!shelved)
        return;
    RecordSetImpl& t = target;
    moveList(*shelved, t);
    shelved.reset();
    t.notify(&RecordSet::rowsReset);
    t.notify(&RecordSet::currentChanged);
}

// Offers the rows loaded since the last call to the set's visible list.
void PacketLoader::Impl::appendVisible() {
    RecordSetImpl& t = target;
    for (; shownRows < t.rows.size(); ++shownRows) {
        if (!t.filtered || t.passesFilter(t.rows[shownRows].values))
            t.visible.push_back(int(shownRows));
    }
    t.eof = t.visible.empty();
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
        d->fail();
        throw;
    }
}

void PacketLoader::show() {
    if (d->phase != Impl::Phase::Collecting || d->parts == 0)
        return;
    RecordSetImpl& t = d->target;
    if (!d->shelved) {
        try {
            d->shelve(t.resolvedFilter(t.conditions, d->layout));
        } catch (...) {
            d->fail();
            throw;
        }
        return;
    }
    const int first = int(t.visible.size());
    d->appendVisible();
    const int last = int(t.visible.size()) - 1;
    if (last >= first) {
        if (t.current < 0)
            t.current = 0;
        t.notify(&RecordSet::rowsAppended, first, last);
    }
}

int PacketLoader::rowCount() const {
    return int(d->shelved ? d->target.rows.size() : d->rows.size());
}

void PacketLoader::finish() {
    if (d->phase == Impl::Phase::Failed)
        throw Error(QStringLiteral("Carga de %1 incompleta: uma parte foi recusada.").arg(d->target.name));
    if (d->phase == Impl::Phase::Finished)
        throw Error(QStringLiteral("Carga de %1 já encerrada.").arg(d->target.name));
    if (d->parts == 0)
        throw Error(QStringLiteral("Carga de %1 sem nenhuma parte.").arg(d->target.name));

    RecordSetImpl& t = d->target;
    using State = RecordSet::State;
    State previous = t.state;
    if (d->shelved) {
        previous = d->shelved->state;
        d->shelved.reset(); // the set's own list is replaced for good
    } else {
        std::vector<FilterCondition> filter = t.resolvedFilter(t.conditions, d->layout);
        t.setFields(std::move(d->layout));
        t.conditions = std::move(filter);
        t.rows = std::move(d->rows); // the old rows go before the arena they were cut from
        t.rowArena = std::move(d->arena);
    }
    d->phase = Impl::Phase::Finished;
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

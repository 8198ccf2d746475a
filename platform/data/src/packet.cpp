/*
 * Encodes and decodes two kinds of CBOR packet: full rows, and row changes with their original and
 * new values. Both share one header and differ in the body key and what follows it. Reading starts
 * a new CborInput on the packet's bytes at each call. Rows are written as beginRow(), one add per
 * field in field order, endRow(), and at the end finish(), with the column counter enforcing that
 * order. Changes are written in a single call and pass the same shape check as when read.
 */
#include "csa/data/packet.h"

#include "csa/data/datetime.h"
#include "csa/data/errors.h"
#include "packet_format.h"
#include "value_codec.h"

namespace csa {

using detail::CborInput;
using detail::Scalar;

namespace {

// For mistakes of the calling code; malformed bytes are reported through CborInput::fail()
// instead.
[[noreturn]] void misuse(const QString& what) {
    throw Error(QStringLiteral("Uso incorreto do gravador de pacotes: %1.").arg(what));
}

} // namespace

// ---- DataPacket -------------------------------------------------------------------------------------

FieldDefs DataPacket::fields(const PacketLimits& limits) const {
    // Parses the header alone, so an error in the rows does not show until rows() is called.
    CborInput in(m_bytes, limits);
    return detail::readHeader(in, detail::rowsKey);
}

QList<QVariantList> DataPacket::rows(const PacketLimits& limits) const {
    CborInput in(m_bytes, limits);
    const FieldDefs defs = detail::readHeader(in, detail::rowsKey);
    QList<QVariantList> result;
    in.enterArray();
    QVariantList row;
    while (detail::readRow(in, defs, [&](int column, const Scalar& value) {
        row.append(detail::scalarValue(defs[column].type, value));
    })) {
        // The moved-from list is assigned an empty one before the sink appends the next row's
        // values to it.
        result.append(std::move(row));
        row = {};
    }
    in.leave();
    detail::readFooter(in);
    return result;
}

// Row lengths are checked by the writer. With 3 fields, a row of 2 values fails in endRow()
// because 2 != 3, and a fourth value fails in addVariant() because column 3 is past the last
// field.
DataPacket DataPacket::fromRows(const FieldDefs& fields, const QList<QVariantList>& rows) {
    PacketWriter writer(fields);
    for (const QVariantList& row : rows) {
        writer.beginRow();
        for (const QVariant& value : row)
            writer.addVariant(value);
        writer.endRow();
    }
    return writer.finish();
}

// ---- PacketWriter -----------------------------------------------------------------------------------

struct PacketWriter::Impl {
    explicit Impl(const FieldDefs& defs)
        : fields(defs) {}

    // Asks for an exact type match: addInteger() on a Float field is refused, while addVariant()
    // converts. The negative column also catches values added after finish(), which leaves it at
    // -1.
    void expectValue(FieldType type) {
        if (column < 0)
            misuse(QStringLiteral("valor fora de uma linha"));
        if (column >= fields.size())
            misuse(QStringLiteral("valores demais na linha"));
        if (type != fields[column].type)
            misuse(QStringLiteral("valor de tipo errado para o campo %1").arg(fields[column].name));
    }

    FieldDefs fields;
    detail::CborOutput out;
    qsizetype column = -1; // next value's field; -1 between rows
    bool finished = false;
};

PacketWriter::PacketWriter(const FieldDefs& fields)
    : d(std::make_unique<Impl>(fields)) {
    if (fields.isEmpty())
        misuse(QStringLiteral("pacote sem campos"));
    detail::writeHeader(d->out, fields, detail::rowsKey);
    // The number of rows is unknown until finish(), so the array is left open-ended and closed
    // there.
    d->out.startIndefiniteArray();
}

PacketWriter::~PacketWriter() = default;

void PacketWriter::beginRow() {
    if (d->finished || d->column >= 0)
        misuse(QStringLiteral("linha aberta dentro de outra"));
    // Each row declares its length up front, which is why endRow() must insist on exactly that
    // many values.
    d->out.startArray(d->fields.size());
    d->column = 0;
}

// Needs an open row with a field left, but no type check, as null suits every field type.
void PacketWriter::addNull() {
    if (d->column < 0 || d->column >= d->fields.size())
        misuse(QStringLiteral("valor fora de uma linha"));
    d->out.null();
    ++d->column;
}

void PacketWriter::addString(QStringView text) {
    d->expectValue(FieldType::String);
    d->out.text(text);
    ++d->column;
}

void PacketWriter::addUtf8(QByteArrayView utf8) {
    d->expectValue(FieldType::String);
    d->out.utf8(utf8);
    ++d->column;
}

void PacketWriter::addDateTime(const QDateTime& value) {
    // An invalid date is stored as null rather than refused.
    if (!value.isValid()) {
        addNull();
        return;
    }
    d->expectValue(FieldType::DateTime);
    d->out.integer(detail::checkedWallMs(value));
    ++d->column;
}

void PacketWriter::addWallMs(qint64 ms) {
    d->expectValue(FieldType::DateTime);
    // Checked before writing because checkScalar() rejects the same range when the packet is read.
    if (!detail::wallMsInRange(ms))
        detail::throwInvalidValue(fromWallMs(ms).toString(Qt::ISODate));
    d->out.integer(ms);
    ++d->column;
}

void PacketWriter::addFloat(double value) {
    d->expectValue(FieldType::Float);
    // NaN and the infinities are refused here, as they would be on reading.
    if (!std::isfinite(value))
        detail::throwInvalidValue(QString::number(value));
    d->out.real(value);
    ++d->column;
}

void PacketWriter::addInteger(qint64 value) {
    d->expectValue(FieldType::Integer);
    d->out.integer(value);
    ++d->column;
}

void PacketWriter::addBlob(QByteArrayView bytes) {
    d->expectValue(FieldType::Blob);
    d->out.bytes(bytes);
    ++d->column;
}

void PacketWriter::addVariant(const QVariant& value) {
    // Has to come before the field is looked up, since the column is used as an index.
    if (d->column < 0 || d->column >= d->fields.size())
        misuse(QStringLiteral("valor fora de uma linha"));
    const FieldType type = d->fields[d->column].type;
    detail::writeValue(d->out, type, detail::normalizeValue(type, value));
    ++d->column;
}

void PacketWriter::endRow() {
    // Also catches a call with no row open: column is then -1, and the constructor ensures there
    // is at least one field.
    if (d->column != d->fields.size())
        misuse(QStringLiteral("linha com %1 valores para %2 campos").arg(d->column).arg(d->fields.size()));
    d->column = -1;
}

DataPacket PacketWriter::finish() {
    if (d->finished || d->column >= 0)
        misuse(QStringLiteral("pacote encerrado com uma linha aberta"));
    // Closes only the rows array. The outer map was started with a fixed count of 3 pairs, so it
    // needs no end mark.
    d->out.endIndefinite();
    d->finished = true;
    return DataPacket(d->out.take());
}

// ---- ChangePacket -----------------------------------------------------------------------------------

namespace {

// Keys of one change, written and read in exactly this order; the reader does not accept another.
constexpr QLatin1StringView kindKey("k");
constexpr QLatin1StringView originalKey("o");
constexpr QLatin1StringView indexesKey("i");
constexpr QLatin1StringView newKey("n");

// An insert carries no original values, the others carry all of them; a delete carries no new values;
// changed indexes ascend within the fields and align with the new values.
bool hasValidShape(const RowChange& change, qsizetype fieldCount) {
    const bool insert = change.kind == RowChange::Kind::Insert;
    const bool remove = change.kind == RowChange::Kind::Delete;
    if (change.original.size() != (insert ? 0 : fieldCount) ||
        change.current.size() != change.changed.size() || (remove && !change.changed.isEmpty()))
        return false;
    // Starting at -1 allows 0 as the first index. The strict comparison also rules out duplicates:
    // 0, 2 passes, 2, 2 does not.
    int previous = -1;
    for (int column : change.changed) {
        if (column <= previous || column >= fieldCount)
            return false;
        previous = column;
    }
    return true;
}

// fieldAt turns a position in the list into its field. Original values use the position directly;
// new values go through the changed indexes, so with changed = {1, 4} the value at position 1
// belongs to field 4.
template <typename FieldAt>
void writeValues(detail::CborOutput& out, const QVariantList& values, FieldAt fieldAt) {
    out.startArray(values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const FieldType type = fieldAt(i).type;
        detail::writeValue(out, type, detail::normalizeValue(type, values[i]));
    }
}

template <typename FieldAt> QVariantList readValues(CborInput& in, qsizetype expected, FieldAt fieldAt) {
    const qsizetype length = in.definiteLength();
    in.enterArray();
    // Compared before any value is read, so fieldAt is not asked for a position beyond the
    // expected ones.
    if (length != expected)
        in.fail(QStringLiteral("lista de %1 valores onde se esperavam %2").arg(length).arg(expected));
    QVariantList values;
    for (qsizetype i = 0; i < length; ++i) {
        const FieldDef& field = fieldAt(i);
        Scalar value = in.readScalar();
        // Must run before scalarValue(): it rejects a wrong kind and turns an integer sent for a
        // Float field into a double.
        detail::checkScalar(in, field, value);
        values.append(detail::scalarValue(field.type, value));
    }
    in.leave();
    return values;
}

QList<int> readIndexes(CborInput& in, qsizetype fieldCount) {
    in.enterArray();
    QList<int> indexes;
    qint64 previous = -1;
    while (in.hasNext()) {
        const qint64 index = in.readInteger();
        // The range is tested on the 64-bit number, before it is narrowed to int.
        if (index <= previous || index >= fieldCount)
            in.fail(QStringLiteral("índice de campo alterado inválido: %1").arg(index));
        indexes.append(int(index));
        previous = index;
    }
    in.leave();
    return indexes;
}

void expectChangeKey(CborInput& in, QLatin1StringView key) {
    if (!in.hasNext() || in.readText(8) != key)
        in.fail(QStringLiteral("chave \"%1\" esperada numa alteração").arg(key));
}

// The order of the keys matters to the decoding: the kind tells how many original values to
// expect, and the changed indexes give both the count and the fields of the new values.
RowChange readChange(CborInput& in, const FieldDefs& fields) {
    in.enterMap();
    RowChange change;
    expectChangeKey(in, kindKey);
    const qint64 kind = in.readInteger();
    // Checked before the cast, so that no number outside the enumeration becomes a Kind.
    if (kind < qint64(RowChange::Kind::Insert) || kind > qint64(RowChange::Kind::Delete))
        in.fail(QStringLiteral("tipo de alteração desconhecido: %1").arg(kind));
    change.kind = RowChange::Kind(kind);
    expectChangeKey(in, originalKey);
    const qsizetype originals = change.kind == RowChange::Kind::Insert ? 0 : fields.size();
    change.original = readValues(in, originals, [&](qsizetype i) -> const FieldDef& { return fields[i]; });
    expectChangeKey(in, indexesKey);
    change.changed = readIndexes(in, fields.size());
    expectChangeKey(in, newKey);
    change.current = readValues(in, change.changed.size(),
                                [&](qsizetype i) -> const FieldDef& { return fields[change.changed[i]]; });
    in.leave();
    // The counts and the index order were settled while reading, so what is left to catch is a
    // delete that lists changed fields.
    if (!hasValidShape(change, fields.size()))
        in.fail(QStringLiteral("exclusão com valores novos"));
    return change;
}

} // namespace

FieldDefs ChangePacket::fields(const PacketLimits& limits) const {
    CborInput in(m_bytes, limits);
    return detail::readHeader(in, detail::changesKey);
}

QList<RowChange> ChangePacket::changes(const PacketLimits& limits) const {
    CborInput in(m_bytes, limits);
    const FieldDefs defs = detail::readHeader(in, detail::changesKey);
    in.enterArray();
    QList<RowChange> result;
    while (in.hasNext())
        result.append(readChange(in, defs));
    in.leave();
    detail::readFooter(in);
    return result;
}

ChangePacket ChangePacket::make(const FieldDefs& fields, const QList<RowChange>& changes) {
    if (fields.isEmpty())
        misuse(QStringLiteral("pacote sem campos"));
    detail::CborOutput out;
    detail::writeHeader(out, fields, detail::changesKey);
    out.startArray(changes.size());
    for (const RowChange& change : changes) {
        // Checked before this change is encoded, because the lambda below indexes `changed` and
        // `fields` without checks. A failure abandons the output built so far.
        if (!hasValidShape(change, fields.size()))
            misuse(QStringLiteral("alteração com valores incompletos ou índices inválidos"));
        out.startMap(4);
        out.asciiText(kindKey);
        out.integer(qint64(change.kind));
        out.asciiText(originalKey);
        writeValues(out, change.original, [&](qsizetype i) -> const FieldDef& { return fields[i]; });
        out.asciiText(indexesKey);
        out.startArray(change.changed.size());
        for (int column : change.changed)
            out.integer(column);
        out.asciiText(newKey);
        writeValues(out, change.current,
                    [&](qsizetype i) -> const FieldDef& { return fields[change.changed[i]]; });
    }
    return ChangePacket(out.take());
}

} // namespace csa

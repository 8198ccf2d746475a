#pragma once

#include "cbor_input.h"
#include "cbor_output.h"
#include "csa/data/field_def.h"
#include "value_codec.h"

#include <QLatin1StringView>
#include <QVariant>
#include <cmath>

// The packet layout shared by data and change packets (documented in docs/packets.md):
// {"v": version, "f": [field definitions], "r"|"c": body}, keys in this order.
namespace csa::detail {

inline constexpr qint64 packetVersion = 1;
inline constexpr QLatin1StringView rowsKey("r");
inline constexpr QLatin1StringView changesKey("c");

void writeHeader(CborOutput& out, const FieldDefs& fields, QLatin1StringView bodyKey);
// Reads the map up to the body key; the reader then stands on the body.
FieldDefs readHeader(CborInput& in, QLatin1StringView bodyKey);
void readFooter(CborInput& in); // after the body: the end of the map and of the bytes

// Writes a value already in the canonical form of its type (see normalizeValue).
void writeValue(CborOutput& out, FieldType type, const QVariant& canonical);

enum class ScalarFault { WrongType, DateOutOfRange, NotFinite };
[[noreturn]] void failScalar(const CborInput& in, const FieldDef& field, ScalarFault fault);

// Checks that a wire value suits the field's type and brings it to the stored kind (an integer for a
// Float field becomes a double).
inline void checkScalar(const CborInput& in, const FieldDef& field, Scalar& value) {
    using Kind = Scalar::Kind;
    if (value.kind == Kind::Null)
        return;
    bool fits = false;
    switch (field.type) {
    case FieldType::String:
        fits = value.kind == Kind::Text;
        break;
    case FieldType::DateTime:
        fits = value.kind == Kind::Integer;
        if (fits && !wallMsInRange(value.integer))
            failScalar(in, field, ScalarFault::DateOutOfRange);
        break;
    case FieldType::Float:
        if (value.kind == Kind::Integer) {
            value.kind = Kind::Double;
            value.real = double(value.integer);
        }
        fits = value.kind == Kind::Double;
        if (fits && !std::isfinite(value.real))
            failScalar(in, field, ScalarFault::NotFinite);
        break;
    case FieldType::Integer:
        fits = value.kind == Kind::Integer;
        break;
    case FieldType::Blob:
        fits = value.kind == Kind::Bytes;
        break;
    }
    if (!fits)
        failScalar(in, field, ScalarFault::WrongType);
}
QVariant scalarValue(FieldType type, const Scalar& value); // after checkScalar

// Reads one row of `fields.size()` values, each checked, passing them to sink(column, scalar).
// Returns false at the end of the rows.
template <typename Sink> bool readRow(CborInput& in, const FieldDefs& fields, Sink&& sink) {
    if (!in.hasNext())
        return false;
    const qsizetype count = fields.size();
    const qsizetype length = in.definiteLength();
    in.enterArray();
    if (length != count)
        in.fail(QStringLiteral("linha com %1 valores para %2 campos").arg(length).arg(count));
    for (qsizetype column = 0; column < count; ++column) {
        Scalar value = in.readScalar();
        checkScalar(in, fields[column], value);
        sink(int(column), value);
    }
    in.leave();
    return true;
}

} // namespace csa::detail

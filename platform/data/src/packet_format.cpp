/*
 * Writes and reads the envelope common to data and change packets, with its version, field
 * definitions and body key, and converts single values to and from the wire. writeHeader() and
 * readHeader() stop right after the body key, inside the outer map, so the caller must handle the
 * whole body before going on; when reading, readFooter() then closes the map. Input is checked
 * against limits as it is decoded, and each violation ends in CborInput::fail().
 */
#include "packet_format.h"

#include "csa/data/datetime.h"
#include "value_codec.h"

#include <QSet>
#include <cmath>

namespace csa::detail {

namespace {

constexpr QLatin1StringView versionKey("v");
constexpr QLatin1StringView fieldsKey("f");
constexpr qsizetype maxNameBytes = 256;
constexpr qsizetype maxTextBytes = 4096;
// 1 << 30 is 1,073,741,824, which fits a 32-bit int, so the cast in readFieldDef() loses nothing.
constexpr qint64 maxFieldSize = qint64(1) << 30;
constexpr qint64 maxDisplayWidth = 10'000;
constexpr qsizetype fieldItems = 8;
constexpr qsizetype requiredFieldItems = 6;

void writeFieldDef(CborOutput& out, const FieldDef& def) {
    out.startArray(fieldItems);
    out.text(def.name);
    out.integer(qint64(def.type));
    out.integer(def.size);
    out.text(def.label);
    out.boolean(def.visible);
    out.text(def.displayFormat);
    out.boolean(def.readOnly);
    out.integer(def.displayWidth);
}

// Tests the 64-bit number first, so that callers can cast the result to int or to an enumeration.
qint64 readBounded(CborInput& in, qint64 low, qint64 high, const QString& what) {
    const qint64 value = in.readInteger();
    if (value < low || value > high)
        in.fail(QStringLiteral("%1 fora do intervalo: %2").arg(what).arg(value));
    return value;
}

// Accepts shorter and longer definitions than writeFieldDef() produces. With 6 items, readOnly and
// displayWidth keep their defaults; with 10, the last two are skipped. New items can therefore
// only be added at the end.
FieldDef readFieldDef(CborInput& in) {
    const qsizetype length = in.definiteLength();
    in.enterArray();
    if (length < requiredFieldItems)
        in.fail(QStringLiteral("definição de campo incompleta"));
    FieldDef def;
    def.name = in.readText(maxNameBytes);
    if (def.name.isEmpty())
        in.fail(QStringLiteral("campo sem nome"));
    def.type = FieldType(readBounded(in, qint64(FieldType::String), qint64(FieldType::Blob),
                                     QStringLiteral("tipo do campo %1").arg(def.name)));
    def.size = int(readBounded(in, 0, maxFieldSize, QStringLiteral("tamanho do campo %1").arg(def.name)));
    def.label = in.readText(maxTextBytes);
    def.visible = in.readBool();
    def.displayFormat = in.readText(maxTextBytes);
    if (length > 6)
        def.readOnly = in.readBool();
    if (length > 7)
        def.displayWidth =
            int(readBounded(in, 0, maxDisplayWidth, QStringLiteral("largura do campo %1").arg(def.name)));
    while (in.hasNext())
        in.skip();
    in.leave();
    return def;
}

FieldDefs readFieldDefs(CborInput& in) {
    in.enterArray();
    FieldDefs fields;
    QSet<QString> names;
    while (in.hasNext()) {
        // Tested before the next definition is decoded, so the list never grows past the limit.
        if (fields.size() >= in.limits().maxFields)
            in.fail(QStringLiteral("mais de %1 campos").arg(in.limits().maxFields));
        FieldDef def = readFieldDef(in);
        // Names are compared without regard to case, so "Total" and "TOTAL" count as a repeat. The
        // packet loader also matches fields to declared ones that way.
        const QString key = def.name.toUpper();
        if (names.contains(key))
            in.fail(QStringLiteral("campo %1 repetido").arg(def.name));
        names.insert(key);
        fields.append(std::move(def));
    }
    in.leave();
    return fields;
}

// Keys are taken strictly in sequence; one that is absent, unknown or out of place fails.
void expectKey(CborInput& in, QLatin1StringView key) {
    if (!in.hasNext() || in.readText(maxNameBytes) != key)
        in.fail(QStringLiteral("chave \"%1\" esperada").arg(key));
}

} // namespace

void writeHeader(CborOutput& out, const FieldDefs& fields, QLatin1StringView bodyKey) {
    // Promises three pairs but writes only the third key. The caller must follow with exactly one
    // value, the body.
    out.startMap(3);
    out.asciiText(versionKey);
    out.integer(packetVersion);
    out.asciiText(fieldsKey);
    out.startArray(fields.size());
    for (const FieldDef& def : fields)
        writeFieldDef(out, def);
    out.asciiText(bodyKey);
}

FieldDefs readHeader(CborInput& in, QLatin1StringView bodyKey) {
    in.enterMap();
    expectKey(in, versionKey);
    const qint64 version = in.readInteger();
    // Only an equal version is accepted, neither older nor newer.
    if (version != packetVersion)
        in.fail(QStringLiteral("versão %1 não suportada").arg(version));
    expectKey(in, fieldsKey);
    FieldDefs fields = readFieldDefs(in);
    if (fields.isEmpty())
        in.fail(QStringLiteral("pacote sem campos"));
    expectKey(in, bodyKey);
    return fields;
}

// To be called once the body has been consumed; bytes left over after the map are an error.
void readFooter(CborInput& in) {
    in.leave();
    in.expectEnd();
}

void writeValue(CborOutput& out, FieldType type, const QVariant& canonical) {
    // An invalid QVariant is how null is represented, whatever the field type.
    if (!canonical.isValid()) {
        out.null();
        return;
    }
    switch (type) {
    case FieldType::String:
        out.text(canonical.toString());
        break;
    case FieldType::DateTime:
        out.integer(checkedWallMs(canonical.toDateTime()));
        break;
    case FieldType::Float:
        out.real(canonical.toDouble());
        break;
    case FieldType::Integer:
        out.integer(canonical.toLongLong());
        break;
    case FieldType::Blob:
        out.bytes(canonical.toByteArray());
        break;
    }
}

// The first two cases have no break because fail() does not return. A wrong type leaves the switch
// for the general message.
void failScalar(const CborInput& in, const FieldDef& field, ScalarFault fault) {
    switch (fault) {
    case ScalarFault::DateOutOfRange:
        in.fail(QStringLiteral("data fora do intervalo no campo %1").arg(field.name));
    case ScalarFault::NotFinite:
        in.fail(QStringLiteral("número inválido no campo %1").arg(field.name));
    case ScalarFault::WrongType:
        break;
    }
    in.fail(QStringLiteral("valor de tipo errado no campo %1").arg(field.name));
}

// The wire kind picks the result, and the field type matters only for integers, which stand for a
// wall-clock time in a DateTime field. Mismatches are not detected here, hence the need for
// checkScalar() first.
QVariant scalarValue(FieldType type, const Scalar& value) {
    switch (value.kind) {
    case Scalar::Kind::Null:
        return {};
    case Scalar::Kind::Integer:
        if (type == FieldType::DateTime)
            return fromWallMs(value.integer);
        return value.integer;
    case Scalar::Kind::Double:
        return value.real;
    case Scalar::Kind::Text:
        return QString::fromUtf8(value.bytes);
    case Scalar::Kind::Bytes:
        // Makes a copy, so the result does not depend on the bytes the scalar views.
        return value.bytes.toByteArray();
    }
    return {};
}

} // namespace csa::detail

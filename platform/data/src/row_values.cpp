/*
 * Converts between stored field bytes and the values or text that callers use. Reading picks the
 * conversion by field type and gives an empty result for a null. Writing expects a value already
 * in canonical form and returns the bytes that a row block holds.
 */
#include "row_values.h"

#include "csa/data/datetime.h"
#include "csa/data/value_text.h"

namespace csa::detail {

namespace {

QString leftCharacters(const QString& text, int size) {
    // A size of zero or less means no limit. The size counts UTF-16 units, not UTF-8 bytes.
    if (size <= 0 || text.size() <= size)
        return text;
    // With a limit of 3 and a high surrogate as third unit, two units are kept.
    qsizetype cut = size;
    // Never split a surrogate pair.
    if (text[cut - 1].isHighSurrogate())
        --cut;
    return text.left(cut);
}

// Keeps the machine's own byte order, which is how RowData copies numbers back out.
template <typename T> QByteArray numberBytes(T value) {
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof(T));
}

} // namespace

QVariant storedValue(const RowData& row, int field, FieldType type) {
    if (row.isNull(field))
        return {};
    switch (type) {
    case FieldType::String:
        return QString::fromUtf8(row.bytes(field));
    case FieldType::DateTime:
        return fromWallMs(row.int64(field));
    case FieldType::Float:
        return row.float64(field);
    case FieldType::Integer:
        return row.int64(field);
    case FieldType::Blob:
        return row.bytes(field).toByteArray();
    }
    return {};
}

QString storedText(const RowData& row, int field, FieldType type) {
    if (row.isNull(field))
        return {};
    switch (type) {
    case FieldType::String:
    case FieldType::Blob:
        return QString::fromUtf8(row.bytes(field));
    case FieldType::DateTime:
        return dateTimeText(fromWallMs(row.int64(field)));
    case FieldType::Float:
        return floatText(row.float64(field));
    case FieldType::Integer:
        return QString::number(row.int64(field));
    }
    return {};
}

std::optional<QByteArray> storedBytes(FieldType type, const QVariant& canonical, int size) {
    // nullopt is what RowBuilder::withValue() stores as a null.
    if (!canonical.isValid())
        return std::nullopt;
    switch (type) {
    case FieldType::String:
        return leftCharacters(canonical.toString(), size).toUtf8();
    case FieldType::DateTime:
        return numberBytes(toWallMs(canonical.toDateTime()));
    case FieldType::Float:
        return numberBytes(canonical.toDouble());
    case FieldType::Integer:
        return numberBytes(canonical.toLongLong());
    case FieldType::Blob:
        return canonical.toByteArray();
    }
    return std::nullopt;
}

} // namespace csa::detail

#pragma once

#include "csa/data/field_def.h"
#include "row_data.h"

#include <QByteArray>
#include <QVariant>
#include <optional>

namespace csa::detail {

// A stored value as a QVariant of its type's canonical form (see normalizeValue); invalid when null.
QVariant storedValue(const RowData& row, int field, FieldType type);
// A stored value as field text: UTF-8 text as is, dates dd/MM/yyyy[ HH:mm:ss], numbers in pt_BR.
QString storedText(const RowData& row, int field, FieldType type);

// The stored form of a canonical value; text longer than `size` characters (when size > 0) keeps its
// first `size` characters. nullopt for no value.
std::optional<QByteArray> storedBytes(FieldType type, const QVariant& canonical, int size);

} // namespace csa::detail

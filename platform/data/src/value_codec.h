#pragma once

#include "csa/data/field_def.h"

#include <QDateTime>
#include <QVariant>

namespace csa::detail {

// Date-times are kept within the years 1 to 9999 (the range of their text form):
// 0001-01-01T00:00:00.000 and 9999-12-31T23:59:59.999 of the wall clock.
inline constexpr qint64 minWallMs = -62'135'596'800'000;
inline constexpr qint64 maxWallMs = 253'402'300'799'999;
inline bool wallMsInRange(qint64 ms) {
    return ms >= minWallMs && ms <= maxWallMs;
}
qint64 checkedWallMs(const QDateTime& value); // throws csa::Error outside the range

[[noreturn]] void throwInvalidValue(const QString& text);

// The value in the canonical form of a field type: QString, QDateTime (wall clock), double, qint64 or
// QByteArray; an invalid QVariant for "no value". Text is parsed in its pt_BR form. Throws csa::Error
// ("'x' não é um valor válido.") for a value that the type cannot hold.
QVariant normalizeValue(FieldType type, const QVariant& value);

} // namespace csa::detail

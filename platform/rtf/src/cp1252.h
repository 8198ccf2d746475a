#pragma once

#include <QChar>
#include <optional>

namespace csa::rtf::cp1252 {

// The character of one byte in code page 1252; the five unassigned bytes give U+FFFD.
QChar toUnicode(unsigned char byte);

// The byte of `c` in code page 1252 when it has one.
std::optional<unsigned char> fromUnicode(QChar c);

} // namespace csa::rtf::cp1252

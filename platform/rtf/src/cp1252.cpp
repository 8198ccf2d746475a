/*
 * Converts between code page 1252 bytes and single UTF-16 units, with one 32-entry table for
 * 0x80-0x9F read forwards by toUnicode() and searched backwards by fromUnicode().
 */
#include "cp1252.h"

#include <array>

namespace csa::rtf::cp1252 {

namespace {

// 0x80-0x9F differ from Latin-1; the rest of the upper half matches it.
constexpr std::array<char16_t, 32> kUpperControlRange = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178,
};

} // namespace

QChar toUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(kUpperControlRange[byte - 0x80]);
    return QChar(byte);
}

std::optional<unsigned char> fromUnicode(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return static_cast<unsigned char>(u);
    // The table's unassigned slots hold U+FFFD, so without this test the search below would match
    // the first of them and return 0x81.
    if (u == 0xFFFD)
        return std::nullopt;
    // The index is the byte's offset from 0x80: U+0178 sits at 31 and gives 0x9F.
    for (std::size_t i = 0; i < kUpperControlRange.size(); ++i) {
        if (kUpperControlRange[i] == u)
            return static_cast<unsigned char>(0x80 + i);
    }
    return std::nullopt;
}

} // namespace csa::rtf::cp1252

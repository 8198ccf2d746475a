#pragma once

#include <QChar>
#include <array>

namespace csa::rtf {

// The single-byte code page that a document's text bytes and \'hh escapes are read in: 1252 unless the
// document names another one that is supported (1250-1258, 437, 850, 10000) and the platform's
// converters know.
class CodePage {
public:
    CodePage() = default; // 1252

    // The code page of \ansicpgN (10000 for \mac, 437 for \pc, 850 for \pca); 1252 for any other number.
    static CodePage numbered(int number);

    int number() const { return m_number; }
    QChar toUnicode(unsigned char byte) const;

private:
    int m_number = 1252;
    // The characters of bytes 0x80-0xFF in any code page but 1252; U+FFFD where the page has none.
    std::array<char16_t, 128> m_upperHalf{};
};

} // namespace csa::rtf

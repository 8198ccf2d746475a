#pragma once

#include <QByteArrayView>

namespace csa::rtf {

struct Token {
    enum class Kind { End, GroupOpen, GroupClose, Word, Symbol, HexByte, Text, Binary };

    Kind kind = Kind::End;
    QByteArrayView word; // Word: its letters; empty when the word was too long to be one we know
    bool hasParam = false;
    int param = 0;          // Word: its number, held within +-kMaxParam
    char symbol = 0;        // Symbol: the character after the backslash
    unsigned char byte = 0; // HexByte: the value of \'hh
    QByteArrayView data;    // Text: literal bytes (no braces, backslashes or line ends); Binary: \bin data
};

// Splits RTF into tokens in one pass. Bounded on hostile input: control words and numbers are cut to
// fixed limits, \binN never reads past the end, line ends are dropped.
class Lexer {
public:
    static constexpr int kMaxWordLength = 32;
    static constexpr qint64 kMaxParam = 2147483647;

    explicit Lexer(QByteArrayView input)
        : m_input(input) {}

    Token next();
    // Passes over blanks and line ends (those between the document's brace and \rtf1).
    void skipBlanks();
    bool clamped() const { return m_clamped; }
    // True when nothing but blanks and NUL padding follows the current position.
    bool onlyBlanksLeft() const;

private:
    Token controlSequence();
    Token controlWord();
    Token hexByte();
    Token text();
    int hexDigit(qsizetype at) const;

    QByteArrayView m_input;
    qsizetype m_pos = 0;
    bool m_clamped = false;
};

} // namespace csa::rtf

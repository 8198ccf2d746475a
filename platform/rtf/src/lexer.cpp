/*
 * Cuts RTF bytes into tokens, moving one position forward through the input. next() picks the kind
 * of token from the first byte, and the private methods consume the rest of it. Token data are
 * views into the input, which must therefore outlive them. Anything cut to a limit sets a flag
 * that stays set.
 */
#include "lexer.h"

namespace csa::rtf {

namespace {

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLineEnd(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

// Returns End at the end of the input and again on each later call. When text() is reached, the
// current byte is neither a line end, a brace nor a backslash, so a text token has at least one
// byte.
Token Lexer::next() {
    while (m_pos < m_input.size() && isLineEnd(m_input[m_pos]))
        ++m_pos;
    if (m_pos >= m_input.size())
        return {};
    switch (m_input[m_pos]) {
    case '{':
        ++m_pos;
        return {.kind = Token::Kind::GroupOpen};
    case '}':
        ++m_pos;
        return {.kind = Token::Kind::GroupClose};
    case '\\':
        ++m_pos;
        return controlSequence();
    default:
        return text();
    }
}

void Lexer::skipBlanks() {
    while (m_pos < m_input.size() &&
           (m_input[m_pos] == ' ' || m_input[m_pos] == '\t' || isLineEnd(m_input[m_pos])))
        ++m_pos;
}

Token Lexer::controlSequence() {
    if (m_pos >= m_input.size())
        return {};
    const char c = m_input[m_pos];
    if (isLetter(c))
        return controlWord();
    ++m_pos;
    if (c == '\'')
        return hexByte();
    // Of a CR LF pair only the CR is taken here; next() drops the LF, so the pair makes one
    // paragraph.
    if (isLineEnd(c)) // a backslash before a line end is a paragraph mark
        return {.kind = Token::Kind::Word, .word = "par"};
    return {.kind = Token::Kind::Symbol, .symbol = c};
}

Token Lexer::controlWord() {
    const qsizetype start = m_pos;
    while (m_pos < m_input.size() && isLetter(m_input[m_pos]))
        ++m_pos;
    Token token{.kind = Token::Kind::Word};
    if (m_pos - start <= kMaxWordLength)
        token.word = m_input.sliced(start, m_pos - start);
    else
        m_clamped = true;

    // A minus sign belongs to the number only when a digit follows: \li-360 has the parameter
    // -360, while in \b-x the "-x" is text.
    const bool negative = m_pos + 1 < m_input.size() && m_input[m_pos] == '-' && isDigit(m_input[m_pos + 1]);
    if (negative)
        ++m_pos;
    if (m_pos < m_input.size() && isDigit(m_input[m_pos])) {
        qint64 value = 0;
        // Digits past the limit are still consumed, or they would show up as text. The value stops
        // growing once it exceeds kMaxParam, so it can't overflow 64 bits.
        for (; m_pos < m_input.size() && isDigit(m_input[m_pos]); ++m_pos) {
            if (value <= kMaxParam)
                value = value * 10 + (m_input[m_pos] - '0');
        }
        if (value > kMaxParam) {
            value = kMaxParam;
            m_clamped = true;
        }
        token.hasParam = true;
        token.param = static_cast<int>(negative ? -value : value);
    }
    // One space ends the word and belongs to it; a second one is text.
    if (m_pos < m_input.size() && m_input[m_pos] == ' ')
        ++m_pos;

    // Binary data may contain braces and backslashes, so it is taken whole here, before they can
    // be read as tokens. With \bin5 and 3 bytes left, the token holds 3 bytes and the clamped flag
    // is set.
    if (token.word == "bin") {
        const qsizetype wanted = token.hasParam && token.param > 0 ? token.param : 0;
        const qsizetype length = qMin(wanted, m_input.size() - m_pos);
        if (length < wanted)
            m_clamped = true;
        token = {.kind = Token::Kind::Binary, .data = m_input.sliced(m_pos, length)};
        m_pos += length;
    }
    return token;
}

Token Lexer::hexByte() {
    const int high = hexDigit(m_pos);
    if (high < 0) // a stray \' stands for nothing
        return {.kind = Token::Kind::Symbol, .symbol = '\''};
    ++m_pos;
    const int low = hexDigit(m_pos);
    // A single digit is the whole value, and the character after it stays in the input. With two
    // digits, \'e9 is 14 * 16 + 9 = 233.
    if (low < 0)
        return {.kind = Token::Kind::HexByte, .byte = static_cast<unsigned char>(high)};
    ++m_pos;
    return {.kind = Token::Kind::HexByte, .byte = static_cast<unsigned char>(high * 16 + low)};
}

Token Lexer::text() {
    const qsizetype start = m_pos;
    while (m_pos < m_input.size()) {
        const char c = m_input[m_pos];
        if (c == '{' || c == '}' || c == '\\' || isLineEnd(c))
            break;
        ++m_pos;
    }
    return {.kind = Token::Kind::Text, .data = m_input.sliced(start, m_pos - start)};
}

bool Lexer::onlyBlanksLeft() const {
    for (qsizetype at = m_pos; at < m_input.size(); ++at) {
        const char c = m_input[at];
        if (c != ' ' && c != '\t' && c != '\0' && !isLineEnd(c))
            return false;
    }
    return true;
}

// Gives -1 past the end too, so hexByte() needs no range check of its own.
int Lexer::hexDigit(qsizetype at) const {
    if (at >= m_input.size())
        return -1;
    const char c = m_input[at];
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace csa::rtf

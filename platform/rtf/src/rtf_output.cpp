/*
 * Builds RTF in one byte buffer. A control word leaves its end open in m_afterWord, and
 * character() adds a delimiting blank just when the next ASCII character would be read as part of
 * that word. raw() clears the flag without adding anything, so bytes passed to it must bring their
 * own delimiter.
 */
#include "rtf_output.h"

#include "cp1252.h"

namespace csa::rtf {

namespace {

bool extendsWord(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '-';
}

constexpr char kHexDigits[] = "0123456789abcdef";

} // namespace

void RtfOutput::word(std::string_view name) {
    m_out += '\\';
    m_out.append(name.data(), static_cast<qsizetype>(name.size()));
    m_afterWord = true;
}

void RtfOutput::word(std::string_view name, int value) {
    word(name);
    m_out += QByteArray::number(value);
}

void RtfOutput::raw(std::string_view bytes) {
    m_out.append(bytes.data(), static_cast<qsizetype>(bytes.size()));
    m_afterWord = false;
}

void RtfOutput::text(QStringView text) {
    for (const QChar c : text)
        character(c);
}

void RtfOutput::character(QChar c) {
    switch (c.unicode()) {
    case u'\\':
        raw("\\\\");
        return;
    case u'{':
        raw("\\{");
        return;
    case u'}':
        raw("\\}");
        return;
    case u'\t':
        word("tab");
        return;
    case QChar::LineSeparator:
        word("line");
        return;
    case QChar::Nbsp:
        raw("\\~");
        return;
    case QChar::SoftHyphen:
        raw("\\-");
        return;
    case 0x2011: // non-breaking hyphen
        raw("\\_");
        return;
    case QChar::ObjectReplacementCharacter:
    case QChar::ParagraphSeparator:
    case 0xFDD0: // QTextDocument's frame markers
    case 0xFDD1:
        return;
    default:
        break;
    }
    const char16_t code = c.unicode();
    if (code < 0x20 || code == 0x7F)
        return;
    if (code < 0x80) {
        const char ascii = static_cast<char>(code);
        // A blank counts too, since readers swallow one after a control word: " a" after \b has to
        // become "\b  a" to keep its space.
        if (m_afterWord && extendsWord(ascii))
            m_out += ' ';
        m_out += ascii;
        m_afterWord = false;
        return;
    }
    // The escape starts with a backslash, which ends an open word by itself: é (U+00E9) becomes
    // \'e9.
    if (const std::optional<unsigned char> byte = cp1252::fromUnicode(c)) {
        const char escape[] = {'\\', '\'', kHexDigits[*byte >> 4], kHexDigits[*byte & 0xF]};
        raw(std::string_view(escape, sizeof escape));
        return;
    }
    word("u", static_cast<qint16>(code)); // RTF numbers are signed 16-bit: above 32767 they wrap
    raw("?");
}

} // namespace csa::rtf

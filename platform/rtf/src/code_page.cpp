#include "code_page.h"

#include "cp1252.h"

#include <QByteArray>
#include <QStringDecoder>

namespace csa::rtf {

namespace {

// The converter name of a supported code page; null for the others.
const char* converterName(int number) {
    switch (number) {
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1253:
        return "windows-1253";
    case 1254:
        return "windows-1254";
    case 1255:
        return "windows-1255";
    case 1256:
        return "windows-1256";
    case 1257:
        return "windows-1257";
    case 1258:
        return "windows-1258";
    case 437:
        return "IBM437";
    case 850:
        return "IBM850";
    case 10000:
        return "macintosh";
    default:
        return nullptr;
    }
}

} // namespace

CodePage CodePage::numbered(int number) {
    const char* name = converterName(number);
    if (!name)
        return {};
    QStringDecoder decoder(name, QStringDecoder::Flag::Stateless);
    if (!decoder.isValid())
        return {};
    QByteArray upperHalf(128, Qt::Uninitialized);
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        upperHalf[byte - 0x80] = static_cast<char>(byte);
    const QString decoded = decoder.decode(upperHalf);
    if (decoded.size() != upperHalf.size()) // not a single-byte code page after all
        return {};
    CodePage page;
    page.m_number = number;
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        // A control that the converter passes on reads as U+FFFD, as the bytes without a character do.
        const char16_t c = decoded[i].unicode();
        page.m_upperHalf[size_t(i)] = c >= 0x80 && c <= 0x9F ? char16_t(QChar::ReplacementCharacter) : c;
    }
    return page;
}

QChar CodePage::toUnicode(unsigned char byte) const {
    if (m_number == 1252)
        return cp1252::toUnicode(byte);
    return byte < 0x80 ? QChar(byte) : QChar(m_upperHalf[byte - 0x80]);
}

} // namespace csa::rtf

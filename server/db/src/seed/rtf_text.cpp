/*
 * Builds a small RTF document in memory: a fixed header, then the paragraphs in order, each
 * escaped and closed with \par. The output bytes are plain ASCII, because other characters become
 * escapes.
 */
#include "seed/rtf_text.h"

namespace csa::serverdb::demo {

namespace {

void appendEscaped(QByteArray& out, const QString& text) {
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == u'\\' || unit == u'{' || unit == u'}') {
            out.append('\\').append(static_cast<char>(unit));
        } else if (unit < 0x80) {
            out.append(static_cast<char>(unit));
        } else if (unit <= 0xFF) {
            // Latin-1 letters have the same codes in Windows-1252.
            out.append("\\'").append(QByteArray::number(unit, 16).rightJustified(2, '0'));
        } else {
            out.append("\\u").append(QByteArray::number(static_cast<qint16>(unit))).append('?');
        }
    }
}

} // namespace

QByteArray rtfDocument(const QStringList& paragraphs) {
    QByteArray out("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ");
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            out.append('\n'); // line breaks between control words are ignored by readers
        appendEscaped(out, paragraphs.at(i));
        out.append("\\par");
    }
    out.append('}');
    return out;
}

} // namespace csa::serverdb::demo

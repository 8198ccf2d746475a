/*
 * Prepares outside text for a log line: logText() escapes backslashes, lone surrogates and
 * invisible characters of one UTF-16 unit, and cuts what is too long with a note of how much is
 * left out. An operator code is shown as it stands only when well formed, else as a fixed
 * placeholder.
 */
#include "csa/net/log_text.h"

#include <algorithm>

namespace csa {

namespace {

bool isInvisible(QChar c) {
    switch (c.category()) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

void appendEscaped(QString& out, char16_t c) {
    switch (c) {
    // Doubled, so that a backslash followed by n in the text can be told from an escaped line
    // break.
    case u'\\':
        out += QLatin1String("\\\\");
        return;
    case u'\n':
        out += QLatin1String("\\n");
        return;
    case u'\r':
        out += QLatin1String("\\r");
        return;
    case u'\t':
        out += QLatin1String("\\t");
        return;
    default:
        break;
    }
    if (c < 0x80)
        out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    else
        out += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
}

} // namespace

QString logText(QStringView text, qsizetype maxChars) {
    // The limit counts units of the source, so escapes can make the result longer than maxChars.
    const qsizetype kept = qMin(text.size(), maxChars);
    QString out;
    out.reserve(kept + 16);
    qsizetype i = 0;
    for (; i < kept; ++i) {
        const QChar c = text[i];
        // Looks past the limit, up to the end of the text, to notice a pair that straddles it.
        // With 10 units, a limit of 5 and a pair at 4 and 5, the loop stops at 4 and the note says
        // +6.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            if (i + 1 == kept)
                break; // a pair is not cut in two
            out += c;
            out += text[++i];
        } else if (c == u'\\' || c.isSurrogate() || isInvisible(c)) {
            appendEscaped(out, c.unicode());
        } else {
            out += c;
        }
    }
    if (i < text.size())
        out += QStringLiteral("…(+%1)").arg(text.size() - i);
    return out;
}

bool isWellFormedOperatorCode(QStringView code) {
    // The length is in UTF-16 units; spaces, punctuation and surrogates fail the letter-or-number
    // test.
    return !code.isEmpty() && code.size() <= 12 &&
           std::all_of(code.begin(), code.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

QString loggedOperatorCode(const QString& code) {
    return isWellFormedOperatorCode(code) ? code : QStringLiteral("(inválido)");
}

} // namespace csa

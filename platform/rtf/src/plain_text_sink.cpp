/*
 * Joins paragraphs with newlines, written before each one except the first so that none follows
 * the last, and turns separators inside a run into newlines and non-breaking spaces into blanks.
 */
#include "plain_text_sink.h"

namespace csa::rtf {

void PlainTextSink::beginParagraph() {
    if (!m_first)
        m_text += u'\n';
    m_first = false;
}

void PlainTextSink::text(const QString& text, const RunFormat&) {
    for (const QChar c : text) {
        if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            m_text += u'\n';
        else if (c == QChar::Nbsp)
            m_text += u' ';
        else
            m_text += c;
    }
}

void PlainTextSink::endParagraph(const ParagraphFormat&, const RunFormat&) {}

} // namespace csa::rtf

#pragma once

#include "content_sink.h"

namespace csa::rtf {

// Collects the text alone, as QTextDocument::toPlainText() would give it.
class PlainTextSink final : public ContentSink {
public:
    void beginParagraph() override;
    void text(const QString& text, const RunFormat& format) override;
    void endParagraph(const ParagraphFormat& paragraph, const RunFormat& mark) override;

    const QString& result() const { return m_text; }

private:
    QString m_text;
    bool m_first = true;
};

} // namespace csa::rtf

#pragma once

#include "formats.h"

namespace csa::rtf {

// Receives what the parser reads, paragraph by paragraph: beginParagraph(), text() any number of
// times, endParagraph().
class ContentSink {
public:
    virtual ~ContentSink() = default;

    virtual void beginParagraph() = 0;
    virtual void text(const QString& text, const RunFormat& format) = 0;
    // `mark` is the formatting at the paragraph mark; it sizes an empty paragraph.
    virtual void endParagraph(const ParagraphFormat& paragraph, const RunFormat& mark) = 0;
};

} // namespace csa::rtf

#pragma once

#include "content_sink.h"

#include <QTextCursor>
#include <array>

class QTextDocument;
class QTextList;

namespace csa::rtf {

// Builds a QTextDocument: one block per paragraph, consecutive list items of one kind and level in
// one QTextList. The whole build is one edit block, so the document is laid out once when the sink
// goes, not after every run (which grows with the square of the runs in a paragraph).
class DocumentSink final : public ContentSink {
public:
    // `doc` must be empty.
    explicit DocumentSink(QTextDocument& doc);
    ~DocumentSink() override;
    DocumentSink(const DocumentSink&) = delete;
    DocumentSink& operator=(const DocumentSink&) = delete;

    void beginParagraph() override;
    void text(const QString& text, const RunFormat& format) override;
    void endParagraph(const ParagraphFormat& paragraph, const RunFormat& mark) override;

private:
    void joinList(const ListMembership& membership);

    QTextCursor m_cursor;
    bool m_firstBlock = true;
    bool m_blockEmpty = true;
    std::array<QTextList*, kListLevels> m_lists{};
    std::array<int, kListLevels> m_listIds{};
};

} // namespace csa::rtf

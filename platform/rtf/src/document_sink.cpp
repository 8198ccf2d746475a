/*
 * Writes paragraphs and runs into a QTextDocument through one cursor whose edit block spans the
 * sink's lifetime. The open list of each level is remembered, so that items which follow one
 * another join it.
 */
#include "document_sink.h"

#include <QTextDocument>
#include <QTextList>

namespace csa::rtf {

DocumentSink::DocumentSink(QTextDocument& doc)
    : m_cursor(&doc) {
    m_cursor.beginEditBlock();
}

DocumentSink::~DocumentSink() {
    m_cursor.endEditBlock();
}

void DocumentSink::beginParagraph() {
    // A new document already has one block, and the first paragraph uses it; inserting another
    // would leave an empty line on top.
    if (!m_firstBlock)
        m_cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    m_firstBlock = false;
    m_blockEmpty = true;
}

void DocumentSink::text(const QString& text, const RunFormat& format) {
    m_cursor.insertText(text, toCharFormat(format));
    m_blockEmpty = false;
}

void DocumentSink::endParagraph(const ParagraphFormat& paragraph, const RunFormat& mark) {
    m_cursor.setBlockFormat(toBlockFormat(paragraph));
    if (m_blockEmpty)
        m_cursor.setBlockCharFormat(toCharFormat(mark));
    if (paragraph.list)
        joinList(*paragraph.list);
    else
        m_lists.fill(nullptr);
}

void DocumentSink::joinList(const ListMembership& membership) {
    const int level = qBound(0, membership.level, kListLevels - 1);
    // Going back to a shallower level ends the deeper lists, so a later nested item starts a new
    // one.
    for (int deeper = level + 1; deeper < kListLevels; ++deeper)
        m_lists[deeper] = nullptr;

    // A reference to the slot, so that the list created below is remembered for the next item.
    QTextList*& list = m_lists[level];
    if (list && list->format().style() == membership.style && m_listIds[level] == membership.id) {
        list->add(m_cursor.block());
        return;
    }
    QTextListFormat format;
    format.setStyle(membership.style);
    format.setIndent(level + 1);
    list = m_cursor.createList(format);
    m_listIds[level] = membership.id;
}

} // namespace csa::rtf

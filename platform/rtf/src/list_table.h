#pragma once

#include <QList>

class QTextList;

namespace csa::rtf {

class RtfOutput;

// The lists of a document as word processors define them: one simple list and one override per
// QTextList, so each keeps its own identity and numbering.
class ListTable {
public:
    // The \ls number of `list`, from 1, in order of first use.
    int number(const QTextList* list);
    bool isEmpty() const { return m_lists.isEmpty(); }

    // \listtable and \listoverridetable; `bulletFont` is the font of the bullet glyph.
    void write(RtfOutput& out, int bulletFont) const;

private:
    QList<const QTextList*> m_lists;
};

} // namespace csa::rtf

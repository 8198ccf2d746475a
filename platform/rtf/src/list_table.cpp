#include "list_table.h"

#include "formats.h"
#include "rtf_output.h"

#include <QTextList>

namespace csa::rtf {

namespace {

// \levelnfc: how a level numbers its items.
int numberFormat(QTextListFormat::Style style) {
    switch (style) {
    case QTextListFormat::ListDecimal:
        return 0;
    case QTextListFormat::ListUpperRoman:
        return 1;
    case QTextListFormat::ListLowerRoman:
        return 2;
    case QTextListFormat::ListUpperAlpha:
        return 3;
    case QTextListFormat::ListLowerAlpha:
        return 4;
    default:
        return 23; // bullet
    }
}

void writeLevel(RtfOutput& out, QTextListFormat::Style style, int level, int bulletFont) {
    const int format = numberFormat(style);
    out.raw("{");
    out.word("listlevel");
    out.word("levelnfc", format);
    out.word("leveljc", 0);
    out.word("levelfollow", 0);
    out.word("levelstartat", 1);
    out.raw("{");
    out.word("leveltext");
    if (isNumbered(style)) {
        // Two characters: the number of this level (a placeholder), then a full stop.
        const char text[] = {'\\', '\'', '0', '2', '\\', '\'', '0', static_cast<char>('0' + level),
                             '.',  ';',  '}', '{'};
        out.raw(std::string_view(text, sizeof text));
        out.word("levelnumbers");
        out.raw("\\'01;}");
    } else {
        out.raw("\\'01");
        out.word("u", -3913); // the bullet of the Symbol font, U+F0B7
        out.raw("?;}{");
        out.word("levelnumbers");
        out.raw(";}");
        out.word("f", bulletFont);
    }
    out.word("fi", -360);
    out.word("li", 720 * (level + 1));
    out.raw("}");
}

// A list at the first level is a simple list of one level; a nested one needs all nine levels, the
// same style at each, so that its items can name their level.
void writeList(RtfOutput& out, const QTextList& list, int number, int bulletFont) {
    const QTextListFormat::Style style = list.format().style();
    const int level = qBound(0, list.format().indent() - 1, kListLevels - 1);
    out.raw("{");
    out.word("list");
    out.word("listtemplateid", number);
    if (level == 0) {
        out.word("listsimple", 1);
        writeLevel(out, style, 0, bulletFont);
    } else {
        for (int i = 0; i < kListLevels; ++i)
            writeLevel(out, style, i, bulletFont);
    }
    out.raw("{");
    out.word("listname");
    out.raw(" ;}");
    out.word("listid", number);
    out.raw("}");
}

} // namespace

int ListTable::number(const QTextList* list) {
    qsizetype index = m_lists.indexOf(list);
    if (index < 0) {
        index = m_lists.size();
        m_lists.append(list);
    }
    return static_cast<int>(index) + 1;
}

void ListTable::write(RtfOutput& out, int bulletFont) const {
    out.raw("{\\*");
    out.word("listtable");
    for (qsizetype i = 0; i < m_lists.size(); ++i)
        writeList(out, *m_lists[i], static_cast<int>(i) + 1, bulletFont);
    out.raw("}{\\*");
    out.word("listoverridetable");
    for (qsizetype i = 0; i < m_lists.size(); ++i) {
        out.raw("{");
        out.word("listoverride");
        out.word("listid", static_cast<int>(i) + 1);
        out.word("listoverridecount", 0);
        out.word("ls", static_cast<int>(i) + 1);
        out.raw("}");
    }
    out.raw("}");
}

} // namespace csa::rtf

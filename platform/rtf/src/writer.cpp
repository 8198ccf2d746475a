/*
 * Turns a QTextDocument into RTF by walking its blocks and writing a character control word just
 * where a run differs from the one before. Font and colour numbers are handed out on first use
 * during that walk, so the header tables can be written only once the last block is done.
 * Paragraph settings start afresh in each block with \pard, while character settings carry over
 * from block to block. Images are left out.
 */
#include "csa/rtf/rtf.h"
#include "formats.h"
#include "keywords.h"
#include "list_table.h"
#include "rtf_output.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

namespace csa::rtf {

namespace {

constexpr int kListHangTwips = 360;
constexpr int kListStepTwips = 720;
constexpr std::string_view kBulletFontName = "Symbol";
constexpr std::string_view kBulletGlyph = "\\'b7"; // the bullet of the Symbol font

int toTwips(qreal pixels) {
    return qBound(-kMaxIndentTwips, qRound(pixels * kTwipsPerPixel), kMaxIndentTwips);
}

// Writes the body first, collecting the fonts and colours it uses, then the header with their tables.
class DocumentWriter {
public:
    explicit DocumentWriter(const QTextDocument& doc);

    QByteArray result();

private:
    void paragraph(const QTextBlock& block);
    void listItem(const QTextBlock& block, const QTextList& list);
    void margins(const QTextBlockFormat& format);
    void switchTo(const RunFormat& run);
    int fontIndex(const QString& family);
    int colorIndex(const QColor& color);
    void fontTable(RtfOutput& out) const;
    void colorTable(RtfOutput& out) const;

    const QTextDocument& m_doc;
    RtfOutput m_body;
    // The position is the number used by \f, so entries are appended and never reordered.
    QStringList m_fonts;
    // Opaque colours; the number in the body is the position plus one.
    QList<QRgb> m_colors;
    ListTable m_lists;
    // Stays -1 until the first bulleted item registers the bullet font.
    int m_bulletFont = -1;
    // The character format in force at the end of m_body; switchTo() compares against it.
    RunFormat m_state;
};

DocumentWriter::DocumentWriter(const QTextDocument& doc)
    : m_doc(doc) {
    // The default font must be entered first, because the header's \deff0 and the numbered markers
    // refer to it as font 0.
    m_fonts.append(runFormatOf(QTextCharFormat(), doc.defaultFont()).family);
    m_state.family = m_fonts.first();
    m_state.halfPoints = 0; // the first run states its size: readers differ on the default
}

QByteArray DocumentWriter::result() {
    for (QTextBlock block = m_doc.begin(); block.isValid(); block = block.next())
        paragraph(block);

    RtfOutput out;
    out.raw("{");
    out.word("rtf", 1);
    out.word("ansi");
    out.word("ansicpg", 1252);
    out.word("deff", 0);
    out.word("uc", 1);
    fontTable(out);
    colorTable(out);
    if (!m_lists.isEmpty())
        m_lists.write(out, m_bulletFont);
    out.raw("\n");
    return out.bytes() + m_body.bytes() + '}';
}

void DocumentWriter::paragraph(const QTextBlock& block) {
    const QTextBlockFormat format = block.blockFormat();
    // Resets the previous paragraph's settings, which is why left alignment and zero margins need
    // no word of their own.
    m_body.word("pard");
    if (const QTextList* list = block.textList())
        listItem(block, *list);
    else
        margins(format);
    switch (horizontalAlignment(format.alignment())) {
    case Qt::AlignHCenter:
        m_body.word("qc");
        break;
    case Qt::AlignRight:
        m_body.word("qr");
        break;
    case Qt::AlignJustify:
        m_body.word("qj");
        break;
    default:
        break;
    }

    bool empty = true;
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        // A skipped image leaves `empty` true, so a paragraph holding nothing else is written like
        // an empty line.
        if (!fragment.isValid() || fragment.charFormat().isImageFormat())
            continue;
        switchTo(runFormatOf(fragment.charFormat(), m_doc.defaultFont()));
        m_body.text(fragment.text());
        empty = false;
    }
    if (empty) // the paragraph mark's format gives an empty line its height
        switchTo(runFormatOf(block.charFormat(), m_doc.defaultFont()));
    m_body.word("par");
    m_body.raw("\n");
}

// A list item in both forms: the marker as text for readers without lists, the list kind in \pn as
// rich-edit controls write it, and the list of the list table in \ls as word processors write it.
void DocumentWriter::listItem(const QTextBlock& block, const QTextList& list) {
    const QTextListFormat format = list.format();
    // Qt counts list indents from 1 and RTF levels from 0: indent 1 gives level 0, indent 0 is
    // raised to the same level, and deeper indents than the table holds share the last level.
    const int level = qBound(0, format.indent() - 1, kListLevels - 1);
    const std::string_view numbering = numberingWord(format.style());

    // The \f inside this group ends with its closing brace, so the font of the surrounding text is
    // unchanged and m_state needs no update.
    m_body.raw("{");
    m_body.word("pntext");
    if (numbering.empty()) {
        // Has to happen before \pnf below, which uses the same index.
        if (m_bulletFont < 0)
            m_bulletFont = fontIndex(QString::fromLatin1(kBulletFontName));
        m_body.word("f", m_bulletFont);
        m_body.raw(kBulletGlyph);
    } else {
        m_body.word("f", 0);
        m_body.text(list.itemText(block));
    }
    m_body.word("tab");
    // The \* lets a reader that does not know \pn skip the whole group.
    m_body.raw("}{\\*");
    m_body.word("pn");
    if (numbering.empty()) {
        m_body.word("pnlvlblt");
        m_body.word("pnf", m_bulletFont);
        m_body.word("pnindent", 0);
        m_body.raw("{");
        m_body.word("pntxtb");
        m_body.raw(kBulletGlyph);
    } else {
        m_body.word("pnlvlbody");
        m_body.word("pnf", 0);
        m_body.word("pnindent", 0);
        m_body.word("pnstart", 1);
        m_body.word(numbering);
        m_body.raw("{");
        m_body.word("pntxta");
        m_body.text(u".");
    }
    // Closes the marker text group and then the \pn group.
    m_body.raw("}}");
    m_body.word("ls", m_lists.number(&list));
    if (level > 0)
        m_body.word("ilvl", level);
    // The negative first-line indent hangs the marker to the left of the text: at level 1 the text
    // starts at 1440 twips and the marker at 1080. These fixed steps replace the block's own
    // margins, as list items do not pass through margins().
    m_body.word("fi", -kListHangTwips);
    m_body.word("li", kListStepTwips * (level + 1));
}

void DocumentWriter::margins(const QTextBlockFormat& format) {
    // Indent levels and margin add up in pixels before conversion: a margin of 10 with indent 2
    // and an indent width of 40 gives 90 pixels.
    const int left = toTwips(format.leftMargin() + format.indent() * m_doc.indentWidth());
    const int right = toTwips(format.rightMargin());
    const int firstLine = toTwips(format.textIndent());
    if (firstLine != 0)
        m_body.word("fi", firstLine);
    if (left != 0)
        m_body.word("li", left);
    if (right != 0)
        m_body.word("ri", right);
}

// Writes the differences between `run` and m_state, then makes `run` the new state. Bold text
// followed by plain text thus gives \b and later \b0, and equal neighbouring runs give nothing.
// New fonts and colours enter their tables here.
void DocumentWriter::switchTo(const RunFormat& run) {
    if (run.family != m_state.family)
        m_body.word("f", fontIndex(run.family));
    if (run.halfPoints != m_state.halfPoints)
        m_body.word("fs", run.halfPoints);
    if (run.bold != m_state.bold)
        run.bold ? m_body.word("b") : m_body.word("b", 0);
    if (run.italic != m_state.italic)
        run.italic ? m_body.word("i") : m_body.word("i", 0);
    if (run.underline != m_state.underline)
        m_body.word(run.underline ? "ul" : "ulnone");
    if (run.color != m_state.color)
        m_body.word("cf", colorIndex(run.color));
    if (run.background != m_state.background)
        m_body.word("highlight", colorIndex(run.background));
    m_state = run;
}

int DocumentWriter::fontIndex(const QString& family) {
    qsizetype index = m_fonts.indexOf(family);
    if (index < 0) {
        index = m_fonts.size();
        m_fonts.append(family);
    }
    return static_cast<int>(index);
}

int DocumentWriter::colorIndex(const QColor& color) {
    // For \cf, 0 means the automatic colour, and for \highlight it means no highlight.
    if (!color.isValid())
        return 0;
    // Alpha is dropped, since the colour table holds red, green and blue alone; colours differing
    // just in alpha share an entry.
    const QRgb rgb = color.rgb() | 0xFF000000u;
    qsizetype index = m_colors.indexOf(rgb);
    if (index < 0) {
        index = m_colors.size();
        m_colors.append(rgb);
    }
    return static_cast<int>(index) + 1; // entry 0 is the automatic colour
}

void DocumentWriter::fontTable(RtfOutput& out) const {
    out.raw("{");
    out.word("fonttbl");
    for (qsizetype i = 0; i < m_fonts.size(); ++i) {
        out.raw("{");
        out.word("f", static_cast<int>(i));
        out.word("fnil");
        // Charset 2 marks a symbol font, so that the bullet byte is looked up in the font's own
        // glyphs. Without bullets m_bulletFont is -1 and matches no entry.
        out.word("fcharset", i == m_bulletFont ? 2 : 0);
        // Ends \fcharset explicitly: raw() has to supply the blank, or a name starting with a
        // digit would run into the number.
        out.raw(" ");
        // A semicolon ends a font entry, so one inside the name would cut it short.
        out.text(QString(m_fonts[i]).remove(u';'));
        out.raw(";}");
    }
    out.raw("}");
}

void DocumentWriter::colorTable(RtfOutput& out) const {
    if (m_colors.isEmpty())
        return;
    out.raw("{");
    out.word("colortbl");
    // The bare semicolon is the empty entry 0, which moves the first collected colour to number 1,
    // as colorIndex() counts. Pure red then follows as \red255\green0\blue0;
    out.raw(" ;");
    for (const QRgb rgb : m_colors) {
        out.word("red", qRed(rgb));
        out.word("green", qGreen(rgb));
        out.word("blue", qBlue(rgb));
        out.raw(";");
    }
    out.raw("}");
}

} // namespace

QByteArray write(const QTextDocument& doc) {
    return DocumentWriter(doc).result();
}

} // namespace csa::rtf

/*
 * Turns a QTextDocument into lines of text, so that tests can compare formatting as string lists.
 * describe walks the blocks in order, gets the line of each from blockLine and then those of its
 * runs from runLine. It also keeps the lists met so far and passes them to blockLine, so that a
 * list has the same number in all its blocks. blockTexts and formatOf serve tests that need only
 * the text or one format.
 */
#include "document_description.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace csa::rtf::test {

namespace {

// Tests single flags, since an alignment may carry a vertical flag as well. With no horizontal
// flag set the answer is left.
QString alignmentName(Qt::Alignment alignment) {
    if (alignment & Qt::AlignJustify)
        return QStringLiteral("justify");
    if (alignment & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (alignment & Qt::AlignRight)
        return QStringLiteral("right");
    return QStringLiteral("left");
}

QString styleName(QTextListFormat::Style style) {
    switch (style) {
    case QTextListFormat::ListDisc:
        return QStringLiteral("disc");
    case QTextListFormat::ListDecimal:
        return QStringLiteral("decimal");
    case QTextListFormat::ListLowerAlpha:
        return QStringLiteral("alpha");
    case QTextListFormat::ListUpperRoman:
        return QStringLiteral("ROMAN");
    default:
        // A style without a name here shows as its Qt number, for example -2 for ListCircle.
        return QString::number(style);
    }
}

QString blockLine(const QTextBlock& block, QList<const QTextList*>& lists, const QTextDocument& doc) {
    const QTextBlockFormat format = block.blockFormat();
    QString line = QStringLiteral("block ") + alignmentName(format.alignment());
    if (const QTextList* list = block.textList()) {
        // The number after # is the place of the list in order of first appearance, so two lists
        // of the same style and indent can still be told apart.
        if (!lists.contains(list))
            lists.append(list);
        line += QStringLiteral(" list=%1/%2#%3")
                    .arg(styleName(list->format().style()))
                    .arg(list->format().indent())
                    .arg(lists.indexOf(list));
    }
    // Adds the margin and the indent steps into one distance: a margin of 8 and one step of the
    // default 40 give left=48. The indent of a list stands in its own mark instead.
    const qreal left = format.leftMargin() + format.indent() * doc.indentWidth();
    if (left != 0)
        line += QStringLiteral(" left=%1").arg(left);
    if (format.textIndent() != 0)
        line += QStringLiteral(" indent=%1").arg(format.textIndent());
    if (format.rightMargin() != 0)
        line += QStringLiteral(" right=%1").arg(format.rightMargin());
    // The length includes the paragraph separator, so an empty block has length 1, not 0.
    if (block.length() == 1) // an empty paragraph shows the size of its mark
        line += QStringLiteral(" mark=%1pt")
                    .arg(block.charFormat().font().resolve(doc.defaultFont()).pointSizeF());
    return line;
}

QString runLine(const QString& text, const QTextCharFormat& format, const QFont& defaultFont) {
    // Fills in what the format leaves open from the default font; otherwise the line would not
    // show the font seen on screen.
    const QFont font = format.font().resolve(defaultFont);
    QString line = QStringLiteral("  '%1' %2 %3pt").arg(text, font.family()).arg(font.pointSizeF());
    if (font.bold())
        line += QStringLiteral(" bold");
    if (font.italic())
        line += QStringLiteral(" italic");
    if (format.fontUnderline())
        line += QStringLiteral(" underline");
    // NoBrush means that no colour was set, so default colours are left out.
    if (format.foreground().style() != Qt::NoBrush)
        line += u' ' + format.foreground().color().name();
    if (format.background().style() != Qt::NoBrush)
        line += QStringLiteral(" on ") + format.background().color().name();
    return line;
}

} // namespace

QStringList describe(const QTextDocument& doc) {
    QStringList lines;
    QList<const QTextList*> lists;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        lines += blockLine(block, lists, doc);
        // Adjacent fragments that look the same are one run.
        QString runText;
        QTextCharFormat runFormat;
        QString runLook;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            // The line for an empty text serves as the key for comparing. Formats that differ only
            // in something runLine does not print therefore fall into one run: 'ab' and 'cd', both
            // bold, become 'abcd'.
            const QString look = runLine(QString(), format, doc.defaultFont());
            if (!runText.isEmpty() && look != runLook) {
                lines += runLine(runText, runFormat, doc.defaultFont());
                runText.clear();
            }
            runText += it.fragment().text();
            runFormat = format;
            runLook = look;
        }
        // Writes the last run, which no later fragment closes. An empty block has no text and gets
        // no run line.
        if (!runText.isEmpty())
            lines += runLine(runText, runFormat, doc.defaultFont());
    }
    return lines;
}

QStringList blockTexts(const QTextDocument& doc) {
    QStringList texts;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        texts += block.text();
    return texts;
}

QTextCharFormat formatOf(const QTextDocument& doc, const QString& text) {
    // Without search flags find ignores case, so the first occurrence may differ from the wanted
    // text in its letters' case.
    QTextCursor found = doc.find(text);
    if (found.isNull())
        return {};
    // Takes the document from the found cursor, because a cursor cannot be built from the const
    // doc.
    QTextCursor at(found.document());
    at.setPosition(found.selectionStart() + 1); // the format of the character before the position
    return at.charFormat();
}

} // namespace csa::rtf::test

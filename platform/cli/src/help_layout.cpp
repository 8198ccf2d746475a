/*
 * Lays out help text in fixed-width columns, counting characters. wrappedText() breaks a single
 * paragraph, and the other two functions build on it: one for running text, the other for
 * label-and-text rows that share a column.
 */
#include "help_layout.h"

#include <algorithm>

namespace csa::cli {

namespace {

constexpr qsizetype kWidth = 79;
constexpr qsizetype kLabelIndent = 2;
constexpr qsizetype kGap = 2;
constexpr qsizetype kWidestColumn = 30;

} // namespace

QString wrappedText(const QString& text, qsizetype indent, qsizetype width) {
    const QString margin(indent, QLatin1Char(' '));
    QString result;
    qsizetype lineLength = 0;
    for (const QString& word : text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // The 1 is the space before the word. With a width of 10, "abcd" takes "efghi" on its line
        // (4 + 1 + 5 = 10) but not "efghij". A word longer than the width is never split.
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            result += QLatin1Char('\n') + margin;
            lineLength = indent;
        } else if (lineLength > 0) {
            result += QLatin1Char(' ');
            ++lineLength;
        } else {
            // The first line counts the indent as used without writing it, since the caller has
            // already filled that space.
            lineLength = indent;
        }
        result += word;
        lineLength += word.size();
    }
    return result;
}

QString paragraphsText(const QString& text) {
    QStringList paragraphs;
    for (const QString& paragraph : text.split(QStringLiteral("\n\n")))
        paragraphs << wrappedText(paragraph, 0, kWidth) + QLatin1Char('\n');
    return paragraphs.join(QLatin1Char('\n'));
}

QString helpColumns(const QList<std::pair<QString, QStringList>>& rows) {
    // Labels over 28 characters (28 + 2 = 30) don't count here, so one long label can't push every
    // text to the right; the text column starts at 32 at most.
    qsizetype labelWidth = 0;
    for (const auto& [label, paragraphs] : rows)
        if (label.size() + kGap <= kWidestColumn)
            labelWidth = std::max(labelWidth, label.size());
    const qsizetype column = kLabelIndent + labelWidth + kGap;
    const QString margin(column, QLatin1Char(' '));
    QString result;
    for (const auto& [label, paragraphs] : rows) {
        QString line = QString(kLabelIndent, QLatin1Char(' ')) + label;
        bool first = true;
        for (const QString& paragraph : paragraphs) {
            // Holds for labels no longer than labelWidth, as the indent and the gap are on both
            // sides. Later paragraphs, and the first one after a wider label, start on a new line
            // at the margin.
            if (first && line.size() + kGap <= column)
                line = line.leftJustified(column);
            else
                line += QLatin1Char('\n') + margin;
            line += wrappedText(paragraph, column, kWidth);
            first = false;
        }
        result += line + QLatin1Char('\n');
    }
    return result;
}

} // namespace csa::cli

#pragma once

#include <QList>
#include <QStringList>
#include <utility>

namespace csa::cli {

// `text` (its spaces and line breaks taken as single spaces) broken into lines of at most `width` characters
// where it has spaces, each line after the first indented by `indent` spaces.
QString wrappedText(const QString& text, qsizetype indent, qsizetype width);

// Paragraphs (separated by an empty line) wrapped to the width of a terminal, each ending its line.
QString paragraphsText(const QString& text);

// Rows of a help list, "  label  text", with every text in one column; each row's paragraphs start on
// lines of their own and are wrapped to the width of a terminal. A label too wide for the column puts its
// text on the next line.
QString helpColumns(const QList<std::pair<QString, QStringList>>& rows);

} // namespace csa::cli

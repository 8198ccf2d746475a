#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace csa::rtf {

// What a read met on its way. Every read finishes; these say where the input was not well formed.
struct ReadReport {
    bool rtf = false;          // the input began with "{\rtf" (blanks around the brace allowed); otherwise it
                               // was read as plain text
    bool unterminated = false; // the input ended with groups still open
    bool trailingData = false; // something other than blanks followed the closing brace
    bool depthLimited = false; // groups nested beyond the depth limit were skipped
    bool clamped = false;      // an over-long control word or an out-of-range number was cut down
};

// Replaces the contents of `into` by the document in `rtf`. Its bytes are read in the code page it
// names (\ansicpg 1250-1258, 437, 850, \mac), 1252 by default. Input that is not RTF is shown as plain
// text (UTF-8 when it is valid UTF-8, code page 1252 otherwise). Loading is not an undo step and
// leaves the document unmodified.
ReadReport read(const QByteArray& rtf, QTextDocument& into);

// The document as RTF 1 (ansi, code page 1252) with the fonts, sizes, bold, italic, underline,
// colours, highlight (character background), alignment, indents and lists of its text.
QByteArray write(const QTextDocument& doc);

// The text of `rtf` without formatting: paragraphs and line breaks as '\n', as
// QTextDocument::toPlainText() gives it after read().
QString plainText(const QByteArray& rtf);

} // namespace csa::rtf

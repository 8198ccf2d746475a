#pragma once

#include <QString>
#include <QStringList>
#include <QTextCharFormat>

class QTextDocument;

namespace csa::rtf::test {

// One line per block ("block center list=disc/1#0 left=48 indent=-24", with " mark=12pt" when
// empty) followed by one line per run
// ("  'text' Arial 10pt bold italic underline #ff0000 on #ffff00"), with the formats as they show on screen;
// adjacent fragments that show alike are one run.
QStringList describe(const QTextDocument& doc);

QStringList blockTexts(const QTextDocument& doc);

// The character format at the first character of the first occurrence of `text`; invalid when absent.
QTextCharFormat formatOf(const QTextDocument& doc, const QString& text);

} // namespace csa::rtf::test

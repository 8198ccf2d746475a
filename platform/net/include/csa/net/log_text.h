#pragma once

#include <QString>

namespace csa {

// How much of one value from outside the log shows, in characters.
inline constexpr qsizetype kLogTextChars = 120;

// A value from outside (a method name, an operator code, a reason) as it may stand in one line of the
// log: backslashes, control characters, line and paragraph separators and invisible formatting
// characters are written out (\\, \n, \r, \t, \x1b, \u2028 …), and the text is cut after `maxChars`
// characters, the cut marked with how many went ("…(+59880)"). Nothing from outside can start a line of
// its own or move the cursor of whoever reads the log.
QString logText(QStringView text, qsizetype maxChars = kLogTextChars);

// Whether a text has the form of an operator code: letters and digits, 1 to 12 of them.
bool isWellFormedOperatorCode(QStringView code);

// The operator code of a sign-on as the log shows it: the code when it is well formed, else
// "(inválido)", so that a password typed into the operator's box, or a forged line, never reaches it.
QString loggedOperatorCode(const QString& code);

} // namespace csa

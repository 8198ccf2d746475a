#pragma once

#include <QStringList>

namespace csa::methods {

// The codes of a list as the filter's pickers build it: each code between underscores, entries separated
// by commas ("_0001_,_0002_"). Blanks around an entry are ignored, and so are empty entries; a list
// without any code gives an empty list.
QStringList codesOfList(const QString& list);

// "?, ?, ?": one placeholder per value, for an IN (...) whose values are bound.
QString placeholders(qsizetype count);

} // namespace csa::methods

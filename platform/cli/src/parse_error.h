#pragma once

#include <QCommandLineParser>

namespace csa::cli {

// Why the parser refused a line, as one Portuguese sentence: an unknown option, an option without its
// value, a value given to an option that takes none.
QString parseErrorReason(const QCommandLineParser& parser);

// An option as written on a command line: "-h" for one letter, "--name" otherwise.
QString optionSpelling(const QString& name);

} // namespace csa::cli

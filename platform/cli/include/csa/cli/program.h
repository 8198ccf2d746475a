#pragma once

#include <QStringList>

namespace csa::cli {

// The version of this build, as --version shows it and the packages carry it.
QString version();

// The program's arguments, the program first, decoded as Qt would, for reading before any application
// object exists (a program that only prints its help needs no display).
QStringList programArguments(int argc, char* argv[]);

} // namespace csa::cli

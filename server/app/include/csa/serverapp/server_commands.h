#pragma once

#include <QStringList>
#include <QTextStream>

namespace csa::serverapp {

// Runs csa-server with `arguments` (those after the program's name): one of its commands (serve,
// migrate, seed, operator, group, report-log, history, backup, restore) or --help / --version. Each command
// takes --help and --version too, and --config FILE (the INI file, else /etc/csa/csa-server.ini) where it
// reads the database. Passwords are read from the first line of `in`, never from the command line.
// Returns the exit code: 0 done, 1 refused or failed, 2 wrong usage (the reason and the usage on `err`).
int runServerCommand(const QStringList& arguments, QTextStream& in, QTextStream& out, QTextStream& err);

} // namespace csa::serverapp

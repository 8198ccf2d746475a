#pragma once

#include <QStringList>
#include <QTextStream>

namespace csa::serverapp {

// True for the commands that runDatabaseCommand handles.
bool isDatabaseCommand(const QString& command);

// Runs one database command; `arguments` starts with the command name, as after the program name:
//   migrate
//   seed (--demo | --size N) [--seed S] [--today yyyy-MM-dd] [--passwords FILE] [--iterations N]
//   operator add CODE NAME [--group GROUP]...   operator passwd CODE   operator enable|disable CODE
//   group add CODE NAME   group grant GROUP AUTHORISATION   group member GROUP OPERATOR
// Every command also takes --config FILE (the INI file; else the system's csa/csa-server.ini) and
// --sqlite PATH (use this SQLite file). Passwords are read from the first line of `in`, never from the
// command line. Returns the exit code: 0 done, 1 refused or failed, 2 wrong usage.
int runDatabaseCommand(const QStringList& arguments, QTextStream& in, QTextStream& out, QTextStream& err);

} // namespace csa::serverapp

#pragma once

#include <QStringList>
#include <QTextStream>

namespace csa::serverapp {

// csa-server report-log [--operator CODE] [--from aaaa-mm-dd] [--to aaaa-mm-dd] [--config FILE]
// [--sqlite PATH]: the print log as a text table, newest first, optionally of one operator and of the
// days from --from to --to (both included). `arguments` starts with "report-log". Returns the exit code:
// 0 done, 1 failed, 2 wrong usage.
int runReportLogCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace csa::serverapp

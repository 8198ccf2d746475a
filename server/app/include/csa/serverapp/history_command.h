#pragma once

#include <QStringList>
#include <QTextStream>

namespace csa::serverapp {

// csa-server history verify [--config FILE] [--sqlite PATH]: walks the hash chain of every CSA's history
// and prints the first broken link (exit 1) or how many rows hold (exit 0).
// csa-server history [--from aaaa-mm-dd] [--to aaaa-mm-dd] [--operator CODE] [--config FILE]
// [--sqlite PATH]: the history of those days as a text table, in the order it was written.
// `arguments` starts with "history". Returns the exit code: 0 done, 1 failed (or a broken chain), 2 wrong
// usage.
int runHistoryCommand(const QStringList& arguments, QTextStream& out, QTextStream& err);

} // namespace csa::serverapp

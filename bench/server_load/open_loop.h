#pragma once

#include "server_load_options.h"

class QTextStream;

// The load auditors make: each on its own schedule of think times (open_auditor.h), whatever the replies
// do, at each number of auditors; then the pace of `stepClients` auditors doubled until a bound breaks.
// Writes the tables to `out`, progress to `log`.
void runOpenLoop(const ServerLoadOptions& options, QTextStream& out, QTextStream& log);

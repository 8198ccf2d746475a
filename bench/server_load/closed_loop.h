#pragma once

#include "server_load_options.h"

class QTextStream;

// The saturation view: every client runs the audit cycle as fast as the server answers, then the same
// statements run straight on the database by as many threads. Writes one table with both, the ratio and
// the goals to `out`, progress to `log`.
void runClosedLoop(const ServerLoadOptions& options, QTextStream& out, QTextStream& log);

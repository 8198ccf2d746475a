#pragma once

#include "server_command.h"

namespace csa::serverapp {

// history verify: walks the hash chain of every CSA's history and prints the first broken link (exit 1)
// or how many rows hold (exit 0).
// history [--from aaaa-mm-dd] [--to aaaa-mm-dd] [--operator CODE]: the history of those days as a text
// table, in the order it was written.
ServerCommand historyCommand();

} // namespace csa::serverapp

#pragma once

#include "server_command.h"

namespace csa::serverapp {

// report-log [--operator CODE] [--from aaaa-mm-dd] [--to aaaa-mm-dd]: the print log as a text table, newest
// first, optionally of one operator and of the days from --from to --to (both included).
ServerCommand reportLogCommand();

} // namespace csa::serverapp

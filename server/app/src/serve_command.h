#pragma once

#include "server_command.h"

namespace csa::serverapp {

// serve [--address ADDRESS] [--port PORT]: settings from the INI file, then the environment, then these
// options; serves until SIGTERM or SIGINT. Exit code 0 once stopped, 1 when it could not start.
ServerCommand serveCommand();

} // namespace csa::serverapp

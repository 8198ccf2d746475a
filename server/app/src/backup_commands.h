#pragma once

#include "server_command.h"

#include <QList>

namespace csa::serverapp {

// backup FILE and restore FILE, on either backend.
QList<ServerCommand> backupCommands();

} // namespace csa::serverapp

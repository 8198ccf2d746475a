#pragma once

#include "server_command.h"

#include <QList>

namespace csa::serverapp {

// migrate, seed, operator and group.
QList<ServerCommand> databaseCommands();

} // namespace csa::serverapp

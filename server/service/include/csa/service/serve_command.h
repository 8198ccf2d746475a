#pragma once

#include <QStringList>
#include <QTextStream>

namespace csa::service {

// The "serve" command of csa-server; `arguments` starts with "serve":
//   serve [--config FILE] [--sqlite PATH] [--address ADDRESS] [--port PORT]
// Settings come from the INI file (else the system's csa/csa-server.ini), then the environment, then these
// options. Serves until SIGTERM or SIGINT. Returns the exit code: 0 stopped, 1 failed to start, 2 wrong
// usage.
int runServeCommand(const QStringList& arguments, QTextStream& err);

} // namespace csa::service

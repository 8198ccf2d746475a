#pragma once

#include "csa/host/host_options.h"

class QSettings;

namespace csa::host {

// Opens the general database connection dtmDBGeral (read-only) from the settings and --general-db. A
// failure is shown through the prompt service and the host goes on without it: the screen reports its own
// errors when it needs the database. Returns whether the connection is open.
bool openGeneralDatabase(const HostOptions& options, QSettings& settings);

} // namespace csa::host

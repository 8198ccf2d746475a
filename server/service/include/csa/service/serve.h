#pragma once

#include "csa/service/service_settings.h"

namespace csa::service {

// Runs csa-server: checks that the database is at this build's schema version, listens on the configured
// address and serves until SIGTERM or SIGINT, then stops listening, lets running calls finish and closes
// every connection. Needs a QCoreApplication; returns the process's exit code. Failures to start throw
// csa::Error.
int serve(const ServiceSettings& settings);

} // namespace csa::service

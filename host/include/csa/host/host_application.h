#pragma once

#include "csa/host/host_options.h"

namespace csa::host {

// The whole csa-host program on a running QApplication, with the options of its command line: settings,
// prompt service, sign-on (dialog, or unattended with --password-file), general database, local cache,
// frame window and screen module, then the event loop and the sign-off. Returns the program's exit code:
// 0 after a normal end or a cancelled sign-on, 1 when the unattended sign-on fails.
int runHost(const HostOptions& options);

} // namespace csa::host

#pragma once

#include <QStringList>

namespace csa::host {

// The whole csa-host program on a running QApplication: options and settings, prompt service, sign-on
// (dialog, or unattended with --password-file), general database, local cache, frame window and screen
// module, then the event loop and the sign-off. Returns the program's exit code: 0 after a normal end or a
// cancelled sign-on, 1 when the unattended sign-on fails, 2 for bad options.
int runHost(const QStringList& arguments);

} // namespace csa::host

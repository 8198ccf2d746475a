#pragma once

// Opening of the main window and of its filter dialog.
namespace csa {

namespace Cli_kov01500 {
// Creates the main window unless one exists, shows it in the host's frame in normal state with a height
// of 550 pixels, then opens the filter dialog modally; returns once the dialog has closed.
void CriaContServAss();
} // namespace Cli_kov01500

namespace Cli_kov01501 {
// Creates the filter dialog of the current main window unless it has one, and shows it modally; returns
// its modal result. Throws csa::Error without a main window.
int CriaFiltroContServAss();
} // namespace Cli_kov01501

} // namespace csa

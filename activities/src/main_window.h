#pragma once

namespace csa {

class TfrmContServAss;

// The main window whose current service record the activity dialog works on; throws csa::Error when no
// main window is open.
TfrmContServAss& activityMainWindow();

} // namespace csa

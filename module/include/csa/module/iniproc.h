#pragma once

// The module's entry routine, called by the host each time the user opens the screen. It lets no
// exception out: errors are shown through the error display.
extern "C" void IniProc();

/*
 * Runs the opening of the screen inside csa::guard, so everything it calls is covered.
 */
#include "csa/module/iniproc.h"

#include "csa/lib/guard.h"
#include "csa/module/lifecycle.h"

extern "C" void IniProc() {
    csa::guard([] { csa::Cli_kov01500::CriaContServAss(); });
}

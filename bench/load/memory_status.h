#pragma once

#include <QtGlobal>

namespace csa::bench {

// This process's resident sizes from /proc/self/status, in KiB; -1 when unreadable.
qint64 peakResidentKiB();    // VmHWM
qint64 currentResidentKiB(); // VmRSS

} // namespace csa::bench

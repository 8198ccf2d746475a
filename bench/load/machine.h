#pragma once

#include <QString>

namespace csa::bench {

// One line about the machine a benchmark ran on: processors, CPU model, memory, Qt version and the
// 1-minute load average (other work on the machine disturbs the figures).
QString machineDescription();

} // namespace csa::bench

#pragma once

#include <QString>

namespace csa::bench {

// One line about the machine a benchmark ran on: processors, CPU model, memory, Qt version.
QString machineDescription();

} // namespace csa::bench

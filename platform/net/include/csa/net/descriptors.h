#pragma once

namespace csa {

// The soft limit of open file descriptors of this process (RLIMIT_NOFILE).
int descriptorLimit();
// Raises that soft limit to the hard limit, as far as the system lets it; returns the limit in force.
int raiseDescriptorLimit();
// Descriptors this process has open now.
int openDescriptorCount();

} // namespace csa

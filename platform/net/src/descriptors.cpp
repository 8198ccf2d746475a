/*
 * Reads the process's soft limit on open descriptors and raises it to the hard limit, which needs
 * no privilege.
 */
#include "csa/net/descriptors.h"

#include <QDir>
#include <climits>
#include <sys/resource.h>

namespace csa {

namespace {

int clamped(rlim_t value) {
    // An unlimited or huge value becomes INT_MAX; a limit of 3000000000 would otherwise not fit an
    // int.
    return value == RLIM_INFINITY || value > rlim_t(INT_MAX) ? INT_MAX : int(value);
}

} // namespace

int descriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return 1024;
    return clamped(limit.rlim_cur);
}

int raiseDescriptorLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    // Read back rather than assumed: when setrlimit fails, the caller gets the limit still in
    // force.
    return descriptorLimit();
}

int openDescriptorCount() {
    // The listing itself holds one descriptor open while it reads.
    return qMax(
        0,
        int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size()) -
            1);
}

} // namespace csa

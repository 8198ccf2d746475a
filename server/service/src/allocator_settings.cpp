/*
 * Adjusts glibc's malloc for large, repeated buffers; without __GLIBC__ both functions are empty.
 */
#include "allocator_settings.h"

#include <QThread>
#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace csa::service {

void setAllocatorForLists() {
#ifdef __GLIBC__
    constexpr int kListBuffer = 8 << 20;
    mallopt(M_MMAP_THRESHOLD, kListBuffer);
    mallopt(M_TRIM_THRESHOLD, kListBuffer);
    // Keeps two heaps even where Qt reports one processor.
    mallopt(M_ARENA_MAX, std::max(2, QThread::idealThreadCount()));
#endif
}

void returnFreeMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace csa::service

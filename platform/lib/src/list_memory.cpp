#include "csa/lib/list_memory.h"

#include <cstdlib> // defines __GLIBC__ with the GNU C library

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace csa {

void keepLargeBlocksOffTheHeap() {
#ifdef __GLIBC__
    constexpr int kOwnMappingBytes = 128 * 1024; // glibc's starting threshold, now fixed
    mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
#endif
}

} // namespace csa

#pragma once

namespace csa::service {

// Sets the C library's allocator for a server of long lists, once, before serving: the buffers of a list
// (its rows as the database hands them over, the packet, the reply frame) are megabytes each, and by
// default every one of them is mapped afresh and returned to the system when freed, so each list pays
// for page faults on memory it just had. Buffers up to 8 MiB now come from the allocator's heaps, each
// heap keeps up to 8 MiB free for the next list, and there are at most as many heaps as processors, which
// bounds what stays reserved. Nothing happens with another C library.
void setAllocatorForLists();

// Gives the memory the allocator's heaps hold free back to the system (after a burst of connections,
// whose small buffers the heaps would otherwise keep). Nothing with another C library.
void returnFreeMemory();

} // namespace csa::service

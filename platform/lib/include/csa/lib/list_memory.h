#pragma once

namespace csa {

// For a client process, before it loads lists: every allocation of 128 KiB or more gets a mapping of its
// own, returned to the system when freed. glibc otherwise raises that threshold to the largest block
// freed so far, so the parts of a list (about 1 MiB each, dropped once decoded) come from the heap
// between the rows that stay, and the holes they leave stay resident: about a fifth more per loaded row.
// Nothing happens with another C library.
void keepLargeBlocksOffTheHeap();

} // namespace csa

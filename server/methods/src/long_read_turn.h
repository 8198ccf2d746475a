#pragma once

namespace csa::methods {

// A turn among the long reads of this process (lists and reports): only as many run at once as there
// are processors, and the others wait for a turn, first come first served, instead of sharing the
// processors with them. So dozens of simultaneous lists do not starve the calls on one CSA of processor
// time, nor the writer that holds SQLite's write lock while the other writers queue behind it.
class LongReadTurn {
public:
    LongReadTurn();  // waits for a turn
    ~LongReadTurn(); // hands it to the longest waiting, if any
    LongReadTurn(const LongReadTurn&) = delete;
    LongReadTurn& operator=(const LongReadTurn&) = delete;
};

} // namespace csa::methods

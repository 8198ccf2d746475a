#pragma once

#include "csa/data/packet.h"

#include <memory>

namespace csa {

class RecordSet;

// Loads rows that arrive as several data packets with the same fields (the parts of one list), as
// RecordSet::loadPacket loads one. Each part is decoded as it is added and may be dropped right after;
// nothing in the set changes until finish() or show(). A loader destroyed unfinished leaves the set as it
// was. The set must outlive its loader.
class PacketLoader {
public:
    explicit PacketLoader(RecordSet& target);
    ~PacketLoader();
    PacketLoader(const PacketLoader&) = delete;
    PacketLoader& operator=(const PacketLoader&) = delete;

    // Decodes the part's rows. Throws csa::Error for a malformed part or one whose fields differ from
    // the first part's; the list is then incomplete, so the loader refuses further parts and finish().
    void add(const DataPacket& part);
    // Lets the set's views show the rows added so far while the rest arrives. The set's own list (rows,
    // change log, fields, filter, current row, state) is put aside untouched and comes back when the load
    // fails or the loader is destroyed unfinished. Only the view signals fire: rowsReset on the first
    // show (and on the way back), rowsAppended after; the state, current-row signals and hooks wait for
    // finish(). Throws as add() does when the set's filter does not fit the list's fields.
    void show();
    int rowCount() const; // rows added so far
    // Replaces the set's rows with every added row, as loadPacket does (layout, filter, browse state,
    // first row, after-open, after-scroll). Throws when no part was added or one failed; once finished
    // the loader takes no more parts.
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace csa

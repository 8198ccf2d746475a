#pragma once

#include "csa/data/datetime.h"

#include <QDateTime>

namespace csa::test {

// The wall clock of the screen (csa::nowWallClock, csa::today) stands at a moment the test chooses while
// this lives; the clock it replaced comes back afterwards. Rules that depend on the day then hold whatever
// day the tests run on.
class FixedClock {
public:
    explicit FixedClock(const QDateTime& now);
    ~FixedClock();
    FixedClock(const FixedClock&) = delete;
    FixedClock& operator=(const FixedClock&) = delete;

    void set(const QDateTime& now);

private:
    QDateTime m_now;
    WallClockSource m_previous;
};

} // namespace csa::test

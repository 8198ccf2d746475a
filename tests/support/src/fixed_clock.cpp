/*
 * Swaps the wall clock source for one that reads m_now at each call, until destruction puts the
 * previous source back.
 */
#include "csa/testsupport/fixed_clock.h"

namespace csa::test {

FixedClock::FixedClock(const QDateTime& now)
    : m_now(now)
    , m_previous(setWallClockSource([this] { return m_now; })) {}

FixedClock::~FixedClock() {
    setWallClockSource(std::move(m_previous));
}

void FixedClock::set(const QDateTime& now) {
    m_now = now;
}

} // namespace csa::test

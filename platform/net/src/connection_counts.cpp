/*
 * Limits open connections in total, those not signed on, and those not signed on from one address,
 * with all counts under one mutex. admit() takes a place, setSignedOn() moves it between the
 * groups and release() returns it. An AdmissionTicket releases its place on destruction without
 * having called admit(), so it must stand for a place already granted.
 */
#include "connection_counts.h"

namespace csa {

ConnectionCounts::ConnectionCounts(ConnectionLimits limits)
    : m_limits(limits) {}

Refusal ConnectionCounts::admit(const QHostAddress& peer) {
    const std::lock_guard lock(m_mutex);
    if (m_total >= m_limits.capacity)
        return m_limits.capacityFromDescriptors ? Refusal::Descriptors : Refusal::Capacity;
    if (m_strangers >= m_limits.strangers)
        return Refusal::Strangers;
    int& fromPeer = m_strangersByAddress[peer];
    if (fromPeer >= m_limits.strangersPerAddress)
        return Refusal::Address;
    // Counted only after all the limits have passed, so a refusal has nothing to undo. With
    // strangersPerAddress at 3, the fourth stranger from one address is refused.
    ++fromPeer;
    ++m_strangers;
    ++m_total;
    return Refusal::None;
}

void ConnectionCounts::setSignedOn(const QHostAddress& peer, bool signedOn) {
    const std::lock_guard lock(m_mutex);
    if (signedOn) {
        --m_strangers;
        // Addresses with no strangers left are removed, so the map does not grow with each address
        // ever seen.
        if (--m_strangersByAddress[peer] <= 0)
            m_strangersByAddress.remove(peer);
    } else {
        ++m_strangers;
        ++m_strangersByAddress[peer];
    }
}

void ConnectionCounts::release(const QHostAddress& peer, bool signedOn) {
    // A leaving stranger is first counted out as if it had signed on. setSignedOn() takes the
    // mutex itself, so it is called before this method locks.
    if (!signedOn)
        setSignedOn(peer, true);
    const std::lock_guard lock(m_mutex);
    --m_total;
}

int ConnectionCounts::total() const {
    const std::lock_guard lock(m_mutex);
    return m_total;
}

int ConnectionCounts::strangers() const {
    const std::lock_guard lock(m_mutex);
    return m_strangers;
}

AdmissionTicket::AdmissionTicket(std::shared_ptr<ConnectionCounts> counts, QHostAddress peer)
    : m_counts(std::move(counts))
    , m_peer(std::move(peer)) {}

AdmissionTicket::~AdmissionTicket() {
    // A ticket that was moved from has no counts and releases nothing, so the place is returned
    // once.
    if (m_counts)
        m_counts->release(m_peer, m_signedOn);
}

AdmissionTicket::AdmissionTicket(AdmissionTicket&& other) noexcept
    : m_counts(std::move(other.m_counts))
    , m_peer(std::move(other.m_peer))
    , m_signedOn(other.m_signedOn) {}

void AdmissionTicket::setSignedOn(bool signedOn) {
    // A repeated state must not reach the counts, which would otherwise be raised or lowered twice
    // for one connection.
    if (signedOn == m_signedOn)
        return;
    m_signedOn = signedOn;
    m_counts->setSignedOn(m_peer, signedOn);
}

} // namespace csa

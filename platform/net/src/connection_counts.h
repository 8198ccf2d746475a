#pragma once

#include <QHash>
#include <QHostAddress>
#include <memory>
#include <mutex>

namespace csa {

// How many connections a server holds at once, and how many of them may still be strangers (not signed
// on): in total, so that the rest of the capacity stays for signed-on connections, and per address, so
// that one host cannot take the strangers' share alone.
struct ConnectionLimits {
    int capacity = 0;
    int strangers = 0;
    int strangersPerAddress = 0;
    bool capacityFromDescriptors = false; // the descriptors, not the setting, set the capacity
};

enum class Refusal { None, Descriptors, Capacity, Strangers, Address };

// The connections of a server by address and state; safe on every thread.
class ConnectionCounts {
public:
    explicit ConnectionCounts(ConnectionLimits limits);

    const ConnectionLimits& limits() const { return m_limits; }
    // Counts a new connection from `peer` as a stranger; Refusal::None when it may come in.
    Refusal admit(const QHostAddress& peer);
    void setSignedOn(const QHostAddress& peer, bool signedOn);
    void release(const QHostAddress& peer, bool signedOn);
    int total() const;
    int strangers() const;

private:
    const ConnectionLimits m_limits;
    mutable std::mutex m_mutex;
    int m_total = 0;
    int m_strangers = 0;
    QHash<QHostAddress, int> m_strangersByAddress;
};

// One admitted connection's place in the counts, given back when it goes.
class AdmissionTicket {
public:
    AdmissionTicket(std::shared_ptr<ConnectionCounts> counts, QHostAddress peer);
    ~AdmissionTicket();
    AdmissionTicket(AdmissionTicket&& other) noexcept;
    AdmissionTicket& operator=(AdmissionTicket&&) = delete;
    AdmissionTicket(const AdmissionTicket&) = delete;
    AdmissionTicket& operator=(const AdmissionTicket&) = delete;

    const QHostAddress& peer() const { return m_peer; }
    void setSignedOn(bool signedOn);

private:
    std::shared_ptr<ConnectionCounts> m_counts;
    QHostAddress m_peer;
    bool m_signedOn = false;
};

} // namespace csa

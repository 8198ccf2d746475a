#pragma once

#include <QHostAddress>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <functional>
#include <memory>

namespace csa {

// A listening TCP socket on the event loop of its thread. Each accepted connection goes to `accepted`
// as a descriptor of its own (non-blocking, close-on-exec) with the peer's address; IPv4 peers of a
// dual-stack socket come as IPv4 addresses. When the process runs out of descriptors, the waiting
// connection is taken with a descriptor kept spare for it and closed at once, so the queue keeps moving
// and the server keeps listening; `shortOfDescriptors` tells of each one shed.
class ListeningSocket {
public:
    using Accepted = std::function<void(int descriptor, const QHostAddress& peer, quint16 peerPort)>;
    using Shed = std::function<void()>;

    ListeningSocket(Accepted accepted, Shed shortOfDescriptors);
    ~ListeningSocket();
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;

    // Binds and listens (port 0: any free port); false with `error` set when it cannot.
    bool listen(const QHostAddress& address, quint16 port, QString* error);
    quint16 port() const { return m_port; }

private:
    void acceptPending();
    void shed();

    Accepted m_accepted;
    Shed m_shortOfDescriptors;
    int m_fd = -1;
    int m_spare = -1;
    quint16 m_port = 0;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_resume; // while no spare descriptor is left, accepting pauses briefly instead of spinning
};

} // namespace csa

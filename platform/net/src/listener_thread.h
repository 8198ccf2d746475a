#pragma once

#include "listening_socket.h"

#include <QThread>
#include <future>

namespace csa {

// Runs the listening socket on its own event loop and hands every accepted connection to `accepted`,
// and every connection shed for want of descriptors to `shed` (both called on this thread).
class ListenerThread : public QThread {
public:
    struct Outcome {
        bool listening = false;
        quint16 port = 0;
        QString errorString;
    };

    ListenerThread(QHostAddress address, quint16 port, ListeningSocket::Accepted accepted,
                   ListeningSocket::Shed shed);

    Outcome startListening(); // blocks until the socket listens or failed

protected:
    void run() override;

private:
    QHostAddress m_address;
    quint16 m_port;
    ListeningSocket::Accepted m_accepted;
    ListeningSocket::Shed m_shed;
    std::promise<Outcome> m_outcome;
};

} // namespace csa

#pragma once

#include <QHostAddress>
#include <QThread>
#include <functional>
#include <future>

namespace csa {

// Runs the listening socket on its own event loop and hands every accepted descriptor to `accept`
// (called on this thread).
class ListenerThread : public QThread {
public:
    using Accept = std::function<void(qintptr socketDescriptor)>;
    struct Outcome {
        bool listening = false;
        quint16 port = 0;
        QString errorString;
    };

    ListenerThread(QHostAddress address, quint16 port, Accept accept);

    Outcome startListening(); // blocks until the socket listens or failed

protected:
    void run() override;

private:
    QHostAddress m_address;
    quint16 m_port;
    Accept m_accept;
    std::promise<Outcome> m_outcome;
};

} // namespace csa

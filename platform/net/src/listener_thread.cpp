/*
 * Starts a thread that opens the listening socket, reports through a promise whether that worked,
 * and then serves the socket until asked to quit. A promise gives its future once, so each object
 * can start listening only once.
 */
#include "listener_thread.h"

namespace csa {

ListenerThread::ListenerThread(QHostAddress address, quint16 port, ListeningSocket::Accepted accepted,
                               ListeningSocket::Shed shed)
    : m_address(std::move(address))
    , m_port(port)
    , m_accepted(std::move(accepted))
    , m_shed(std::move(shed)) {
    setObjectName(QStringLiteral("csa-listener"));
}

ListenerThread::Outcome ListenerThread::startListening() {
    std::future<Outcome> outcome = m_outcome.get_future();
    start();
    return outcome.get();
}

void ListenerThread::run() {
    // Made here and not in the constructor, so that its notifier and timer belong to this thread's
    // event loop.
    ListeningSocket listener(m_accepted, m_shed);
    QString error;
    const bool listening = listener.listen(m_address, m_port, &error);
    m_outcome.set_value({listening, listener.port(), error});
    if (listening)
        exec();
}

} // namespace csa

#include "listener_thread.h"

#include <QTcpServer>

namespace csa {

namespace {

class Listener : public QTcpServer {
public:
    explicit Listener(const ListenerThread::Accept& accept)
        : m_accept(accept) {}

protected:
    void incomingConnection(qintptr socketDescriptor) override { m_accept(socketDescriptor); }

private:
    const ListenerThread::Accept& m_accept;
};

} // namespace

ListenerThread::ListenerThread(QHostAddress address, quint16 port, Accept accept)
    : m_address(std::move(address))
    , m_port(port)
    , m_accept(std::move(accept)) {}

ListenerThread::Outcome ListenerThread::startListening() {
    std::future<Outcome> outcome = m_outcome.get_future();
    start();
    return outcome.get();
}

void ListenerThread::run() {
    Listener listener(m_accept);
    const bool listening = listener.listen(m_address, m_port);
    m_outcome.set_value({listening, listener.serverPort(), listener.errorString()});
    if (listening)
        exec();
}

} // namespace csa

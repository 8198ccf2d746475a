/*
 * Makes the transports clients connect with: from the factory installed for the process, or TCP
 * when there is none.
 */
#include "csa/net/transport.h"

#include "csa/net/tcp_transport.h"

#include <QMutex>

namespace csa {

namespace {

QMutex factoryMutex;
TransportFactory installedFactory;

} // namespace

void setTransportFactory(TransportFactory factory) {
    const QMutexLocker lock(&factoryMutex);
    installedFactory = std::move(factory);
}

TransportFactory transportFactory() {
    const QMutexLocker lock(&factoryMutex);
    return installedFactory;
}

std::unique_ptr<Transport> makeTransport() {
    // A copy, so the factory runs outside the lock and may itself call setTransportFactory().
    const TransportFactory factory = transportFactory();
    if (factory)
        return factory();
    return std::make_unique<TcpTransport>();
}

} // namespace csa

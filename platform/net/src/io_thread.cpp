/*
 * Runs an event loop that owns a set of connections. Other threads come in through post(), while
 * keep(), forget() and abortAll() touch m_connections without a lock and so belong on this thread.
 */
#include "io_thread.h"

#include "client_connection.h"

namespace csa {

IoThread::IoThread(int index)
    : m_context(std::make_unique<QObject>()) {
    setObjectName(QStringLiteral("csa-io-%1").arg(index));
    // A queued call runs on its receiver's thread, so without this move the posted tasks would run
    // on the creator's.
    m_context->moveToThread(this);
}

IoThread::~IoThread() {
    // The loop must have ended before the members go, since it still uses both.
    quit();
    wait();
}

void IoThread::post(std::function<void()> task) {
    QMetaObject::invokeMethod(m_context.get(), std::move(task), Qt::QueuedConnection);
}

void IoThread::keep(std::shared_ptr<ClientConnection> connection) {
    ClientConnection* key = connection.get();
    m_connections.emplace(key, std::move(connection));
}

void IoThread::forget(ClientConnection* connection) {
    m_connections.erase(connection);
}

void IoThread::abortAll() {
    for (const auto& [key, connection] : m_connections)
        connection->abort();
}

void IoThread::run() {
    exec();
    m_connections.clear(); // their sockets go on the thread they belong to
}

} // namespace csa

#pragma once

#include <QThread>
#include <functional>
#include <memory>
#include <unordered_map>

namespace csa {

class ClientConnection;

// A thread with an event loop that owns the sockets of many connections. Connections are made, served
// and destroyed on it; anything from another thread reaches them through post().
class IoThread : public QThread {
public:
    explicit IoThread(int index);
    ~IoThread() override; // quits and waits

    // Runs `task` on this thread's event loop; dropped when the thread has stopped first.
    void post(std::function<void()> task);
    // The object that other threads post to; it lives on this thread.
    QObject& context() { return *m_context; }

    // On this thread: keeps a connection until it says it has finished.
    void keep(std::shared_ptr<ClientConnection> connection);
    void forget(ClientConnection* connection);
    // On this thread: aborts every connection (the server stops).
    void abortAll();

protected:
    void run() override;

private:
    std::unique_ptr<QObject> m_context;
    std::unordered_map<ClientConnection*, std::shared_ptr<ClientConnection>> m_connections;
};

} // namespace csa

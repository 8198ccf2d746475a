#pragma once

#include "connection_counts.h"
#include "server_config.h"

#include <QTcpSocket>
#include <QTimer>

namespace csa {

class IoThread;
class PartChannel;
class WorkerPool;

// One client on its I/O thread: reads frames, hands the calls in order to the workers and writes the
// replies. Garbage, an oversized frame, a frame that does not arrive in time or a stalled sign-on drop the
// connection; a signed-on connection left idle is closed. It stays alive while a worker runs its call.
class ClientConnection : public std::enable_shared_from_this<ClientConnection> {
public:
    ClientConnection(const ServerConfig& config, WorkerPool& workers, IoThread& thread,
                     AdmissionTicket ticket);
    ~ClientConnection();
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    // Takes the accepted socket; false: nothing to serve (the thread may forget it).
    bool start(int socketDescriptor, quint16 peerPort);
    void abort(); // the server stops

private:
    std::unique_ptr<QTcpSocket> makeSocket() const;
    void connectSignals();
    void readFrames();
    void serve(const QCborValue& item);
    void run(CallRequest request);
    void finishCall(const CallReply& reply, int delayMs, bool closeAfter);
    void send(const CallReply& reply);
    void writePart(const QByteArray& frame);
    void onBytesWritten();
    void armReadTimer();
    void armWriteTimer();
    void closeAfterReply();
    void drop(const QString& reason);
    void socketGone();
    // Runs `task` on the connection's thread, if the connection is still there.
    void post(std::function<void(ClientConnection&)> task);

    const ServerConfig& m_config;
    WorkerPool& m_workers;
    IoThread& m_thread;
    AdmissionTicket m_ticket;
    std::unique_ptr<CallDispatcher> m_dispatcher;
    std::unique_ptr<QTcpSocket> m_socket;
    std::shared_ptr<PartChannel> m_parts; // of the call in flight
    QString m_peer;
    QTimer m_signOnTimer;
    enum class ReadWait { None, Frame, Idle };
    QTimer m_readTimer; // a frame that has begun, or the idle time of a signed-on connection
    ReadWait m_readWait = ReadWait::None;
    QTimer m_writeTimer; // replies the client does not take
    FrameReader m_reader;
    bool m_signedOn = false;
    bool m_signOnExpired = false;
    bool m_inFlight = false;
    bool m_closing = false;
    bool m_gone = false;
    bool m_released = false; // the thread was told to forget it
};

} // namespace csa

/*
 * Serves one client socket on its I/O thread while its calls run on workers, one at a time. Data
 * goes from readFrames() through serve() to run(), which submits the call; finishCall() sends the
 * reply and starts reading again. Workers reach the socket only through post(). m_inFlight stops
 * reading during a call and delays the release of the connection, m_closing stops new requests and
 * output, and m_gone marks the socket as closed. Separate timers limit the wait for a sign-on, for
 * input and for the client to take its output.
 */
#include "client_connection.h"

#include "csa/net/call_codec.h"
#include "csa/net/log_text.h"
#include "csa/net/protocol.h"
#include "io_thread.h"
#include "part_channel.h"
#include "server_log.h"
#include "worker_pool.h"

#include <QSslSocket>

namespace csa {

namespace {

constexpr qint64 kReadChunkBytes = 256 * 1024;
// Output queued for the client at most: parts of a long result wait for the client beyond it, and no
// further request is read while the replies already queued exceed it.
constexpr qint64 kQueuedBytes = 4 * 1024 * 1024;
// Used for the socket's write timer and also given to the channel of each call, so both judge a
// stalled client by the same time.
constexpr int kWriteTimeoutMs = 60000;

// A failed reply made without the dispatcher: for an item that is no request, a worker whose setup
// failed or a result too large to send.
CallReply refusal(qint64 id, const Error& error) {
    CallReply reply;
    reply.id = id;
    reply.errorCode = error.code();
    reply.errorMessage = error.message();
    return reply;
}

} // namespace

// The reader starts with the frame limit for strangers, which finishCall() changes on sign-on. The
// ticket moves in, so the place it holds is given back when the connection is destroyed.
ClientConnection::ClientConnection(const ServerConfig& config, WorkerPool& workers, IoThread& thread,
                                   AdmissionTicket ticket)
    : m_config(config)
    , m_workers(workers)
    , m_thread(thread)
    , m_ticket(std::move(ticket))
    , m_reader(config.options.maxFrameBytesBeforeSignOn) {}

ClientConnection::~ClientConnection() {
    // A part sender may still share the channel; once closed, it answers further parts with an
    // error instead of room.
    if (m_parts)
        m_parts->close();
    if (m_socket) {
        QObject::disconnect(m_socket.get(), nullptr, nullptr, nullptr); // its last signals find nobody
        m_socket.reset();
    }
}

bool ClientConnection::start(int socketDescriptor, quint16 peerPort) {
    m_peer = m_ticket.peer().toString() + QLatin1Char(':') + QString::number(peerPort);
    m_socket = makeSocket();
    if (!m_socket->setSocketDescriptor(socketDescriptor)) {
        qCWarning(lcNetServer) << "cannot take connection:" << m_socket->errorString();
        return false;
    }
    // Small replies leave at once instead of being held back to be merged with later data.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socket->setReadBufferSize(kReadChunkBytes); // the rest waits in the system until it is read
    m_dispatcher = std::make_unique<CallDispatcher>(m_config.methods, *m_config.authenticator,
                                                    m_config.options.dispatch, m_peer, m_config.logger);
    m_dispatcher->throttleSignOns(m_config.throttle, m_ticket.peer());
    connectSignals();
    m_signOnTimer.start(m_config.options.signOnTimeoutMs);
    // Started after the signals are connected, so a failed handshake reaches drop(), and after the
    // sign-on timer, which therefore covers the handshake too. The cast holds because makeSocket()
    // creates a QSslSocket whenever tls is set.
    if (m_config.tls)
        static_cast<QSslSocket*>(m_socket.get())->startServerEncryption();
    return true;
}

std::unique_ptr<QTcpSocket> ClientConnection::makeSocket() const {
    if (!m_config.tls)
        return std::make_unique<QTcpSocket>();
    auto tls = std::make_unique<QSslSocket>();
    tls->setSslConfiguration(*m_config.tls);
    return tls;
}

void ClientConnection::connectSignals() {
    QTcpSocket* socket = m_socket.get();
    // The handlers hold a bare this. The socket is their context object and belongs to the
    // connection, so they are disconnected when it goes.
    QObject::connect(socket, &QIODevice::readyRead, socket, [this] { readFrames(); });
    QObject::connect(socket, &QIODevice::bytesWritten, socket, [this] { onBytesWritten(); });
    QObject::connect(socket, &QAbstractSocket::disconnected, socket, [this] { socketGone(); });
    QObject::connect(socket, &QAbstractSocket::errorOccurred, socket,
                     [this](QAbstractSocket::SocketError error) {
                         // A client hanging up is a normal end and is not logged as a drop. The
                         // disconnected signal may report it as well; socketGone() can be called
                         // repeatedly.
                         if (error == QAbstractSocket::RemoteHostClosedError)
                             socketGone();
                         else
                             drop(m_socket->errorString());
                     });

    m_signOnTimer.setSingleShot(true);
    QObject::connect(&m_signOnTimer, &QTimer::timeout, socket, [this] {
        if (m_signedOn)
            return;
        // The call under way may be the sign-on itself, so a slow password check does not cost the
        // client its connection.
        if (m_inFlight)
            m_signOnExpired = true; // decided when the call ends
        else
            drop(QStringLiteral("no sign-on in time"));
    });
    m_readTimer.setSingleShot(true);
    QObject::connect(&m_readTimer, &QTimer::timeout, socket, [this] {
        if (m_readWait == ReadWait::Frame) {
            drop(QStringLiteral("frame not complete in time"));
            return;
        }
        qCInfo(lcNetServer) << "closing idle connection" << m_peer;
        closeAfterReply();
    });
    m_writeTimer.setSingleShot(true);
    QObject::connect(&m_writeTimer, &QTimer::timeout, socket,
                     [this] { drop(QStringLiteral("the client does not take its replies")); });
}

void ClientConnection::readFrames() {
    // Frames already buffered are served before the socket is read again. A request that starts a
    // call sets m_inFlight and so ends the loop; the frames behind it stay buffered until
    // finishCall() or onBytesWritten() comes back here.
    while (!m_closing && !m_inFlight && m_socket->bytesToWrite() <= kQueuedBytes) {
        try {
            if (const std::optional<QCborValue> item = m_reader.next()) {
                serve(*item);
                continue;
            }
        } catch (const Error& error) {
            // A broken or oversized frame gets no reply, unlike a readable item that is not a
            // valid request, which serve() answers before closing.
            drop(error.message());
            return;
        }
        if (m_socket->bytesAvailable() <= 0)
            break;
        m_reader.readFrom(*m_socket, kReadChunkBytes);
    }
    armReadTimer();
}

void ClientConnection::serve(const QCborValue& item) {
    CallRequest request;
    try {
        request = decodeRequest(item);
    } catch (const Error& error) {
        send(refusal(requestIdOf(item), error));
        closeAfterReply();
        return;
    }
    run(std::move(request));
}

// The call goes to a worker; its reply comes back to this thread. The dispatcher is used by one call
// at a time, and the connection outlives its call.
void ClientConnection::run(CallRequest request) {
    // Set before the call is submitted, so no second request can reach the dispatcher while a
    // worker uses it.
    m_inFlight = true;
    armReadTimer();
    // Each call has its own channel, so closing one cannot affect the parts of the next call.
    m_parts = std::make_shared<PartChannel>(kQueuedBytes, kWriteTimeoutMs);
    PartSender sendPart = [this, parts = m_parts, id = request.id, peer = m_peer,
                           maxFrame = m_config.options.maxFrameBytes](const QByteArray& part) {
        QByteArray frame = partFrame(id, part, maxFrame);
        // Runs on the worker. Room is reserved before the frame is posted, otherwise a fast
        // handler could queue output without limit for a slow client. The error thrown here ends
        // the handler unless it catches it.
        const PartChannel::Room room = parts->reserve(frame.size());
        if (room != PartChannel::Room::Ready) {
            const bool gone = room == PartChannel::Room::Closed;
            throw Error(QStringLiteral("O cliente %1 não recebe o resultado (%2).")
                            .arg(peer, gone ? QStringLiteral("conexão encerrada") : QStringLiteral("parado")),
                        QString::fromLatin1(gone ? kClientGone : kClientStalled));
        }
        post([frame = std::move(frame)](ClientConnection& self) { self.writePart(frame); });
    };
    m_workers.submit([this, request = std::move(request),
                      sendPart = std::move(sendPart)](ConnectionState* state, const Error* setupError) {
        // The worker has no usable state, so the dispatcher is not called; the client gets the
        // setup error and the connection closes after it.
        if (setupError) {
            post([reply = refusal(request.id, *setupError)](ClientConnection& self) {
                self.finishCall(reply, 0, true);
            });
            return;
        }
        CallReply reply = m_dispatcher->dispatch(request, state, sendPart);
        post([reply = std::move(reply), delay = m_dispatcher->replyDelayMs()](ClientConnection& self) {
            self.finishCall(reply, delay, false);
        });
    });
}

void ClientConnection::finishCall(const CallReply& reply, int delayMs, bool closeAfter) {
    // m_inFlight stays set during the pause, so the client cannot use it to send further attempts.
    // The second round passes a delay of 0 and therefore goes through.
    if (delayMs > 0 && !m_gone) {
        // Held on this thread's clock: a refused sign-on costs the server no worker while it waits.
        QTimer::singleShot(delayMs, &m_thread.context(), [self = weak_from_this(), reply, closeAfter] {
            if (const auto connection = self.lock())
                connection->finishCall(reply, 0, closeAfter);
        });
        return;
    }
    m_inFlight = false;
    m_parts->close();
    m_parts.reset();
    // The socket closed during the call and socketGone() put off the release; with m_inFlight now
    // false, this second call carries it out.
    if (m_gone) {
        socketGone();
        return;
    }
    if (m_closing)
        return;
    send(reply);
    // Sign-on, resume, sign-off and an expired session can all change this. The ticket, the
    // sign-on timer and the frame limit are switched together so that they agree about who the
    // client is.
    if (m_dispatcher->isSignedOn() != m_signedOn) {
        m_signedOn = m_dispatcher->isSignedOn();
        m_ticket.setSignedOn(m_signedOn);
        if (m_signedOn)
            m_signOnTimer.stop();
        else
            m_signOnTimer.start(m_config.options.signOnTimeoutMs); // signed off: a stranger again
        m_reader.setMaxFrameBytes(m_signedOn ? m_config.options.maxFrameBytes
                                             : m_config.options.maxFrameBytesBeforeSignOn);
    }
    // If the sign-on time ran out during the call, only a call that left the client signed on
    // keeps the connection open. The reply has been queued already and still leaves.
    if (closeAfter || m_dispatcher->shouldClose() || (!m_signedOn && m_signOnExpired)) {
        closeAfterReply();
        return;
    }
    readFrames();
}

void ClientConnection::send(const CallReply& reply) {
    QByteArray frame;
    try {
        frame = replyFrame(reply, m_config.options.maxFrameBytes);
    } catch (const Error& error) {
        qCWarning(lcNetServer) << "reply for" << m_peer << "refused:" << error.message();
        // Encoding failed before anything was written to the socket, so a short refusal with the
        // same id can take the reply's place. It keeps the error code and uses replyFrame's
        // default size limit.
        frame = replyFrame(refusal(
            reply.id,
            Error(QStringLiteral("O resultado é grande demais para ser enviado (limite do servidor: %1).")
                      .arg(frameSizeText(m_config.options.maxFrameBytes)),
                  error.code())));
    }
    m_socket->write(frame);
    armWriteTimer();
}

void ClientConnection::writePart(const QByteArray& frame) {
    if (!m_gone && !m_closing) {
        m_socket->write(frame);
        armWriteTimer();
    }
    // Reported even when the frame was not written, so the channel can settle the room reserved
    // for it.
    if (m_parts)
        m_parts->handedOver(frame.size(), m_socket->bytesToWrite());
}

void ClientConnection::onBytesWritten() {
    // Tells the channel how much output is still queued, so that parts held back can follow.
    if (m_parts)
        m_parts->setSocketQueued(m_socket->bytesToWrite());
    armWriteTimer();
    if (!m_inFlight && !m_closing)
        readFrames(); // requests may have waited for the replies before them to leave
}

void ClientConnection::armReadTimer() {
    if (m_closing || m_inFlight) {
        m_readWait = ReadWait::None;
        m_readTimer.stop();
    } else if (m_reader.bufferedBytes() > 0) {
        // Later bytes do not extend the limit: with frameTimeoutMs at 10,000, a frame begun at 0 s
        // and continued at 9 s still expires at 10 s.
        if (m_readWait != ReadWait::Frame || !m_readTimer.isActive()) // counted from the frame's first bytes
            m_readTimer.start(m_config.options.frameTimeoutMs);
        m_readWait = ReadWait::Frame;
    } else if (m_signedOn) {
        m_readWait = ReadWait::Idle;
        // Restarted on each pass of readFrames(), which progress in writing also triggers, so a
        // client still taking a long reply is not idle.
        m_readTimer.start(m_config.options.idleTimeoutMs);
    } else {
        m_readWait = ReadWait::None; // the sign-on time-out holds a stranger
        m_readTimer.stop();
    }
}

void ClientConnection::armWriteTimer() {
    if (m_socket->bytesToWrite() == 0)
        m_writeTimer.stop();
    else
        m_writeTimer.start(kWriteTimeoutMs); // counted from the latest progress
}

void ClientConnection::closeAfterReply() {
    m_closing = true;
    // The write timer keeps running on purpose: disconnectFromHost() waits for queued output to
    // leave, and a client that does not take it is dropped by that timer.
    m_readTimer.stop();
    m_signOnTimer.stop();
    m_socket->disconnectFromHost();
    // With nothing left to send, the socket may have closed already within the call above.
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        socketGone();
}

void ClientConnection::drop(const QString& reason) {
    if (m_gone)
        return;
    if (!m_closing)
        qCInfo(lcNetServer).noquote() << "dropping" << m_peer << ":" << logText(reason);
    m_closing = true;
    // Discards unsent output. It can emit disconnected at once and enter socketGone() from here,
    // so m_closing is set first.
    m_socket->abort();
    socketGone();
}

void ClientConnection::abort() {
    m_closing = true;
    // Closed before the socket is aborted, so a worker sending parts learns that the client is
    // gone.
    if (m_parts)
        m_parts->close();
    if (!m_gone)
        m_socket->abort();
    socketGone();
}

// The socket has closed; the connection goes once no call of it runs.
void ClientConnection::socketGone() {
    m_gone = true;
    m_closing = true;
    m_signOnTimer.stop();
    m_readTimer.stop();
    m_writeTimer.stop();
    if (m_parts)
        m_parts->close();
    // A running call still uses this object and its dispatcher, so the release waits for
    // finishCall(). m_released keeps a repeated call from asking for it twice.
    if (m_inFlight || m_released)
        return;
    m_released = true;
    // Posted instead of called directly, because this can run inside a signal of the very socket
    // that goes with the connection.
    m_thread.post([thread = &m_thread, key = this] { thread->forget(key); });
}

void ClientConnection::post(std::function<void(ClientConnection&)> task) {
    // Called from workers as well. The weak pointer lets a queued task lapse when the connection
    // has gone, and the lock keeps it alive while the task runs.
    m_thread.post([self = weak_from_this(), task = std::move(task)] {
        if (const auto connection = self.lock())
            task(*connection);
    });
}

} // namespace csa

#include "client_connection.h"

#include "csa/net/call_codec.h"
#include "csa/net/protocol.h"
#include "server_log.h"

#include <QSslSocket>
#include <QThread>

namespace csa {

namespace {

constexpr qint64 kReadChunkBytes = 256 * 1024;
// Parts of a long result queued for the client at most; beyond it the handler waits for the client.
constexpr qint64 kQueuedPartBytes = 4 * 1024 * 1024;
constexpr int kPartWriteTimeoutMs = 60000;

void endThisThread() {
    QThread::currentThread()->quit();
}

CallReply refusal(qint64 id, const Error& error) {
    CallReply reply;
    reply.id = id;
    reply.errorCode = error.code();
    reply.errorMessage = error.message();
    return reply;
}

Error unavailable() {
    return Error(QStringLiteral("Servidor indisponível no momento. Tente novamente mais tarde."),
                 QString::fromLatin1(kServerUnavailable));
}

} // namespace

ClientConnection::ClientConnection(const ServerConfig& config)
    : m_config(config)
    , m_reader(config.options.maxFrameBytesBeforeSignOn) {}

ClientConnection::~ClientConnection() = default;

bool ClientConnection::start(qintptr socketDescriptor) {
    m_socket = takeSocket(socketDescriptor);
    if (!m_socket)
        return false;
    m_peer = m_socket->peerAddress().toString() + QLatin1Char(':') + QString::number(m_socket->peerPort());
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    QObject::connect(m_socket.get(), &QIODevice::readyRead, m_socket.get(), [this] { readFrames(); });
    QObject::connect(m_socket.get(), &QAbstractSocket::disconnected, m_socket.get(), &endThisThread);
    QObject::connect(m_socket.get(), &QAbstractSocket::errorOccurred, m_socket.get(),
                     [this](QAbstractSocket::SocketError error) {
                         if (error == QAbstractSocket::RemoteHostClosedError)
                             endThisThread();
                         else
                             drop(m_socket->errorString());
                     });

    m_signOnTimer.setSingleShot(true);
    QObject::connect(&m_signOnTimer, &QTimer::timeout, m_socket.get(), [this] {
        if (!m_dispatcher->isSignedOn())
            drop(QStringLiteral("no sign-on in time"));
    });
    m_signOnTimer.start(m_config.options.signOnTimeoutMs);

    createState();
    m_dispatcher =
        std::make_unique<CallDispatcher>(m_config.methods, *m_config.authenticator, m_config.options.dispatch,
                                         m_state.get(), m_peer, m_config.logger);
    if (m_config.tls)
        static_cast<QSslSocket*>(m_socket.get())->startServerEncryption();
    return true;
}

std::unique_ptr<QTcpSocket> ClientConnection::takeSocket(qintptr socketDescriptor) const {
    std::unique_ptr<QTcpSocket> socket;
    if (m_config.tls) {
        auto tls = std::make_unique<QSslSocket>();
        tls->setSslConfiguration(*m_config.tls);
        socket = std::move(tls);
    } else {
        socket = std::make_unique<QTcpSocket>();
    }
    if (!socket->setSocketDescriptor(socketDescriptor)) {
        qCWarning(lcNetServer) << "cannot take connection:" << socket->errorString();
        return nullptr;
    }
    return socket;
}

void ClientConnection::createState() {
    if (!m_config.stateFactory)
        return;
    try {
        m_state = m_config.stateFactory();
    } catch (const Error& error) {
        qCWarning(lcNetServer) << "connection setup failed for" << m_peer << ":" << error.message();
        m_setupError = Error(error.message(), QString::fromLatin1(kServerUnavailable));
    } catch (const std::exception& failure) {
        qCWarning(lcNetServer) << "connection setup failed for" << m_peer << ":" << failure.what();
        m_setupError = unavailable();
    } catch (...) {
        qCWarning(lcNetServer) << "connection setup failed for" << m_peer;
        m_setupError = unavailable();
    }
}

void ClientConnection::readFrames() {
    while (!m_closing && m_socket->bytesAvailable() > 0) {
        m_reader.readFrom(*m_socket, kReadChunkBytes);
        try {
            while (!m_closing) {
                const std::optional<QCborValue> item = m_reader.next();
                if (!item)
                    break;
                serve(*item);
            }
        } catch (const Error& error) {
            drop(error.message());
        }
    }
}

void ClientConnection::serve(const QCborValue& item) {
    CallRequest request;
    try {
        request = decodeRequest(item);
    } catch (const Error& error) {
        send(refusal(0, error));
        closeAfterReply();
        return;
    }
    if (m_setupError) {
        send(refusal(request.id, *m_setupError));
        closeAfterReply();
        return;
    }
    send(m_dispatcher->dispatch(request,
                                [this, id = request.id](const QByteArray& part) { sendPart(id, part); }));
    if (m_dispatcher->shouldClose())
        closeAfterReply();
    m_reader.setMaxFrameBytes(m_dispatcher->isSignedOn() ? m_config.options.maxFrameBytes
                                                         : m_config.options.maxFrameBytesBeforeSignOn);
}

void ClientConnection::send(const CallReply& reply) {
    QByteArray frame;
    try {
        frame = replyFrame(reply, m_config.options.maxFrameBytes);
    } catch (const Error& error) {
        qCWarning(lcNetServer) << "reply for" << m_peer << "refused:" << error.message();
        frame = replyFrame(refusal(
            reply.id,
            Error(QStringLiteral("O resultado é grande demais para ser enviado (limite do servidor: %1).")
                      .arg(frameSizeText(m_config.options.maxFrameBytes)),
                  error.code())));
    }
    m_socket->write(frame);
}

void ClientConnection::sendPart(qint64 id, const QByteArray& part) {
    m_socket->write(partFrame(id, part, m_config.options.maxFrameBytes));
    m_socket->flush(); // the event loop does not run until the handler returns
    while (m_socket->bytesToWrite() > kQueuedPartBytes) {
        if (!m_socket->waitForBytesWritten(kPartWriteTimeoutMs))
            throw Error(QStringLiteral("O cliente %1 não recebe o resultado (%2).")
                            .arg(m_peer, m_socket->errorString()),
                        QString::fromLatin1(kInternalError));
    }
}

void ClientConnection::closeAfterReply() {
    m_closing = true;
    m_socket->disconnectFromHost();
    if (m_socket->state() == QAbstractSocket::UnconnectedState)
        endThisThread();
}

void ClientConnection::drop(const QString& reason) {
    if (!m_closing)
        qCInfo(lcNetServer) << "dropping" << m_peer << ":" << reason;
    m_closing = true;
    m_socket->abort();
    endThisThread();
}

} // namespace csa

/*
 * Carries calls to the server over one TCP or TLS connection, blocking the caller within a
 * time-out. configure() has to come before open(), which connects; call() then writes a request
 * frame and reads items until the reply arrives, passing parts of the result to the request's sink
 * on the way. An exception during the exchange closes the connection, because the unread rest of a
 * reply would be taken for the answer to the next call. close() drops the socket and renews the
 * frame reader together, so no bytes pass from one connection to another.
 */
#include "csa/net/tcp_transport.h"

#include "csa/data/errors.h"
#include "csa/net/call_codec.h"

#include <QDeadlineTimer>
#include <QLocale>
#include <QSslConfiguration>
#include <QSslSocket>
#include <sys/socket.h>

namespace csa {

namespace {

// Never below 0, since Qt's waitFor functions take -1 as waiting without end.
int remainingMs(const QDeadlineTimer& deadline) {
    return int(qMax<qint64>(0, deadline.remainingTime()));
}

QList<QSslCertificate> trustedAuthorities(const QString& file) {
    // fromPath() reports a missing or unreadable file only by an empty list, so it is caught here,
    // where the file can still be named.
    const QList<QSslCertificate> certificates = QSslCertificate::fromPath(file, QSsl::Pem);
    if (certificates.isEmpty())
        throw Error(QStringLiteral("Nenhum certificado de autoridade em %1.").arg(file),
                    QString::fromLatin1(kConnectionFailed));
    return certificates;
}

} // namespace

struct TcpTransport::Impl {
    TransportSettings settings;
    std::unique_ptr<QTcpSocket> socket;
    FrameReader reader;
    QString peer; // host:port, for messages

    std::unique_ptr<QTcpSocket> connectPlain(const QString& host, quint16 port) const;
    std::unique_ptr<QTcpSocket> connectTls(const QString& host, quint16 port) const;
    Error connectError(const QTcpSocket& failed) const;
    Error callError(const QTcpSocket& failed) const;
    std::optional<QCborValue> nextItem();
    bool awaitBytes(const CallRequest& request, const QDeadlineTimer& deadline);
    CallReply exchange(const CallRequest& request);
};

// Waits for bytes of the reply until the deadline; with a wait hook, in slices with the hook between them.
// The events that a part's sink or the hook let through may have read bytes into the socket's buffer
// already: those count as arrived, as waitForReadyRead waits only for new ones.
bool TcpTransport::Impl::awaitBytes(const CallRequest& request, const QDeadlineTimer& deadline) {
    if (socket->bytesAvailable() > 0)
        return true;
    // Without a hook, a single wait covers all the time left.
    if (!request.onWait)
        return socket->waitForReadyRead(remainingMs(deadline));
    for (;;) {
        // The last slice is shortened to the time left, so the hook does not stretch the deadline.
        if (socket->waitForReadyRead(qMin(kWaitSliceMs, remainingMs(deadline))))
            return true;
        // A slice that merely ran out is no failure and the loop goes on; another error, such as a
        // lost connection, ends the wait at once.
        if (socket->error() != QAbstractSocket::SocketTimeoutError || deadline.hasExpired())
            return false;
        request.onWait();
        if (socket->bytesAvailable() > 0)
            return true;
    }
}

std::unique_ptr<QTcpSocket> TcpTransport::Impl::connectPlain(const QString& host, quint16 port) const {
    auto plain = std::make_unique<QTcpSocket>();
    plain->connectToHost(host, port);
    if (!plain->waitForConnected(settings.timeoutMs))
        throw connectError(*plain);
    return plain;
}

std::unique_ptr<QTcpSocket> TcpTransport::Impl::connectTls(const QString& host, quint16 port) const {
    if (!QSslSocket::supportsSsl())
        throw Error(QStringLiteral("Conexão segura (TLS) indisponível nesta máquina."),
                    QString::fromLatin1(kConnectionFailed));
    auto tls = std::make_unique<QSslSocket>();
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // The authorities of the file replace the default ones instead of adding to them.
    if (!settings.caCertificatesFile.isEmpty())
        configuration.setCaCertificates(trustedAuthorities(settings.caCertificatesFile));
    // The handshake fails unless the server's certificate leads to one of the authorities and
    // matches the host name.
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls->setSslConfiguration(configuration);
    tls->connectToHostEncrypted(host, port);
    // Returns after the handshake and not just after connecting, so no request leaves unencrypted.
    if (!tls->waitForEncrypted(settings.timeoutMs))
        throw connectError(*tls);
    return tls;
}

// A time-out has a code of its own, so that callers can tell it from a refused or failed
// connection.
Error TcpTransport::Impl::connectError(const QTcpSocket& failed) const {
    return Error(
        QStringLiteral("Não foi possível conectar ao servidor %1 (%2).").arg(peer, failed.errorString()),
        QString::fromLatin1(failed.error() == QAbstractSocket::SocketTimeoutError ? kTimedOut
                                                                                  : kConnectionFailed));
}

Error TcpTransport::Impl::callError(const QTcpSocket& failed) const {
    if (failed.error() == QAbstractSocket::SocketTimeoutError)
        return Error(QStringLiteral("O servidor %1 não respondeu em %2 s.")
                         .arg(peer, QLocale().toString(settings.timeoutMs / 1000.0)),
                     QString::fromLatin1(kTimedOut));
    return Error(QStringLiteral("Conexão com o servidor %1 perdida (%2).").arg(peer, failed.errorString()),
                 QString::fromLatin1(kConnectionFailed));
}

// An empty result means that no whole item has arrived yet. An oversized frame keeps its error
// code but gets a message naming the server and this station's limit.
std::optional<QCborValue> TcpTransport::Impl::nextItem() {
    try {
        return reader.next();
    } catch (const Error& error) {
        if (error.code() != QLatin1String(kFrameTooLarge))
            throw;
        throw Error(QStringLiteral("A resposta do servidor %1 excede o limite de %2 desta estação.")
                        .arg(peer, frameSizeText(settings.maxFrameBytes)),
                    error.code());
    }
}

CallReply TcpTransport::Impl::exchange(const CallRequest& request) {
    // One deadline covers sending the request and waiting for the first item of the answer.
    QDeadlineTimer deadline(settings.timeoutMs);
    socket->write(requestFrame(request, settings.maxFrameBytes));
    while (socket->bytesToWrite() > 0) {
        if (!socket->waitForBytesWritten(remainingMs(deadline)))
            throw callError(*socket);
    }
    // Items the reader already holds are used up before the socket is waited on, as one read may
    // bring several.
    for (;;) {
        if (const std::optional<QCborValue> item = nextItem()) {
            if (std::optional<ResultPart> part = decodePart(*item)) {
                // A part is accepted only for this request and only if the caller gave a sink for
                // it.
                if (part->id != request.id || !request.onPart)
                    throw Error(QStringLiteral("Parte de resultado inesperada do servidor %1.").arg(peer),
                                QString::fromLatin1(kBadMessage));
                request.onPart(std::move(part->packet));
                // Set after the sink returns, so its own time is not charged to the server. With a
                // time-out of 30 s, ten parts arriving 20 s apart still get through.
                deadline.setRemainingTime(settings.timeoutMs); // the time-out counts from the last part
                continue;
            }
            CallReply reply = decodeReply(*item);
            if (reply.id != request.id)
                throw Error(QStringLiteral("Resposta fora de ordem do servidor %1.").arg(peer),
                            QString::fromLatin1(kBadMessage));
            return reply;
        }
        if (!awaitBytes(request, deadline))
            throw callError(*socket);
        reader.readFrom(*socket, socket->bytesAvailable());
    }
}

TcpTransport::TcpTransport()
    : d(std::make_unique<Impl>()) {}

TcpTransport::~TcpTransport() = default;

void TcpTransport::configure(const TransportSettings& settings) {
    d->settings = settings;
    // The limit goes to the present reader here, and through the settings to the one close()
    // makes.
    d->reader.setMaxFrameBytes(settings.maxFrameBytes);
}

void TcpTransport::open(const QString& host, quint16 port) {
    close();
    // Set before connecting, because connectError() puts it in its message.
    d->peer = host + QLatin1Char(':') + QString::number(port);
    d->socket = d->settings.useTls ? d->connectTls(host, port) : d->connectPlain(host, port);
    // Sends small frames at once instead of holding them back to fill a packet.
    d->socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

void TcpTransport::close() {
    if (d->socket)
        d->socket->abort();
    d->socket.reset();
    d->reader = FrameReader(d->settings.maxFrameBytes);
}

// A connection the server closed meanwhile (an idle one, say) shows as closed here, before a call is
// sent on it, so that the caller opens a fresh one.
bool TcpTransport::isOpen() const {
    if (!d->socket || d->socket->state() != QAbstractSocket::ConnectedState)
        return false;
    char byte = 0;
    // Qt learns of a hang-up only when it handles the socket's events, so the system is asked
    // directly. MSG_PEEK leaves the byte for Qt to read and MSG_DONTWAIT keeps the check from
    // blocking; 0 means that the peer has closed.
    const ssize_t waiting = ::recv(int(d->socket->socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    if (waiting == 0)
        d->socket->abort(); // the server hung up
    else if (waiting > 0)
        d->socket->waitForReadyRead(0); // a TLS closing alert, or bytes nobody asked for
    return d->socket->state() == QAbstractSocket::ConnectedState;
}

CallReply TcpTransport::call(const CallRequest& request) {
    if (!isOpen())
        throw Error(QStringLiteral("A conexão com o servidor não está aberta."),
                    QString::fromLatin1(kConnectionFailed));
    try {
        return d->exchange(request);
    } catch (...) { // a failure, or a caller that stopped the call: the rest of the reply is not read
        close();
        throw;
    }
}

} // namespace csa

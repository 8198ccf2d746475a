/*
 * Sends malformed or unwelcome input to the server from a thread of its own, one short connection
 * after another, going through the kinds in turn. For the kinds that call for a hang-up it records
 * whether the server closed the connection. The counters are atomic, so they can be read while the
 * thread runs, but they are final only after stop().
 */
#include "garbage_client.h"

#include "csa/net/call_codec.h"

#include <QCborMap>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QtEndian>

namespace {

// Must match the switch in once(): n % 6 gives 0 to 5, and 5 falls to the default case.
constexpr int kKinds = 6;
constexpr int kHangUpWaitMs = 3000;
constexpr int kPauseMs = 20;
const QString kModule = QStringLiteral("KOV01500.rdmContServAss");

// The length goes first as four bytes, highest first: 5 becomes 00 00 00 05.
QByteArray header(quint32 length) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(length, bytes.data());
    return bytes;
}

QByteArray randomBytes(QRandomGenerator& random, int size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

} // namespace

GarbageClient::GarbageClient(quint16 port, QString from)
    : m_port(port)
    , m_from(std::move(from)) {
    m_thread = std::thread([this] { run(); });
}

GarbageClient::~GarbageClient() {
    stop();
}

// May be called again, as the destructor does after an explicit stop: the second call finds
// nothing to join. It waits for the connection in progress, which can take several seconds.
void GarbageClient::stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void GarbageClient::run() {
    for (int n = 0; !m_stop; ++n) {
        once(n % kKinds);
        std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMs));
    }
}

void GarbageClient::once(int kind) {
    QRandomGenerator& random = *QRandomGenerator::global();
    QTcpSocket socket;
    socket.bind(QHostAddress(m_from), 0);
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), m_port);
    // The thread runs no event loop, so each socket step is a blocking wait. A connection that
    // fails is not counted.
    if (!socket.waitForConnected(kHangUpWaitMs))
        return;
    ++m_connections;
    bool mustHangUp = true;
    switch (kind) {
    case 0: // bytes at random: a frame that never completes, or garbage
        socket.write(randomBytes(random, 1 + int(random.bounded(512))));
        mustHangUp = false;
        break;
    case 1: // more than a stranger may send
        // Only the header is sent and no payload follows, so the announced length is all the
        // server has to judge by.
        socket.write(header(0x40000000));
        break;
    case 2: { // a whole frame of random bytes
        const QByteArray payload = randomBytes(random, 1 + int(random.bounded(2048)));
        socket.write(header(quint32(payload.size())) + payload);
        break;
    }
    case 3: // well-formed CBOR that is no request
        socket.write(csa::encodeFrame(QCborValue(QCborMap{{QStringLiteral("id"), 7}, {1, 2}})));
        break;
    case 4: // a call before signing on: refused, the connection stays
        socket.write(csa::requestFrame({1, kModule, QStringLiteral("GetServPres"), {}}));
        mustHangUp = false;
        break;
    default: // a guessed password: refused after its pause
        socket.write(csa::requestFrame(
            {1, kModule, QStringLiteral("SignOn"), {QStringLiteral("GARBAGE"), QStringLiteral("adivinha")}}));
        mustHangUp = false;
        break;
    }
    socket.waitForBytesWritten(kHangUpWaitMs);
    if (!mustHangUp) {
        // These kinds add to neither hang-up counter, so the connections can outnumber the two
        // together.
        socket.waitForReadyRead(200);
        socket.abort();
        return;
    }
    // Read whatever answer comes until the server closes.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(kHangUpWaitMs))
        socket.readAll();
    // The loop ends on a close or after 3 s without data, and the state tells which. Each answer
    // starts the 3 s again.
    if (socket.state() == QAbstractSocket::ConnectedState)
        ++m_keptOpen;
    else
        ++m_hungUp;
}

/*
 * Opens a listening socket and passes on its connections from the event loop. listen() sets up the
 * socket, a spare descriptor and the notifier, whose signal runs acceptPending(). When accepting
 * fails for want of descriptors or memory, shed() gives up the spare to take and close a waiting
 * connection; if the spare can't be opened again, it disables the notifier and lets m_resume try
 * later. It all runs on one thread and takes no lock.
 */
#include "listening_socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace csa {

namespace {

// Connections taken per wake-up, so that one flood does not keep the loop from its other work.
constexpr int kAcceptBatch = 256;
constexpr int kPauseWithoutSpareMs = 100;

// Held only for its slot: closing it frees a descriptor for the accept in shed(). The -1 of a
// failed open is the mark for "no spare".
int openSpare() {
    return ::open("/dev/null", O_RDONLY | O_CLOEXEC);
}

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The socket address of `address`: IPv4 as such, IPv6 (and the dual-stack "any") as IPv6.
socklen_t socketAddress(const QHostAddress& address, quint16 port, sockaddr_storage& storage) {
    std::memset(&storage, 0, sizeof storage);
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        v4->sin_addr.s_addr = htonl(address.toIPv4Address());
        return sizeof(sockaddr_in);
    }
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    // For the dual-stack "any" the address stays all zeros from the memset, which is the IPv6
    // wildcard.
    if (address != QHostAddress(QHostAddress::Any)) {
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&v6->sin6_addr, bytes.c, sizeof bytes.c);
        v6->sin6_scope_id = address.scopeId().toUInt();
    }
    return sizeof(sockaddr_in6);
}

QHostAddress peerOf(const sockaddr_storage& storage, quint16& port) {
    QHostAddress peer(reinterpret_cast<const sockaddr*>(&storage));
    port = storage.ss_family == AF_INET6 ? ntohs(reinterpret_cast<const sockaddr_in6*>(&storage)->sin6_port)
                                         : ntohs(reinterpret_cast<const sockaddr_in*>(&storage)->sin_port);
    bool mapped = false;
    const quint32 v4 = peer.toIPv4Address(&mapped);
    return mapped ? QHostAddress(v4) : peer;
}

} // namespace

ListeningSocket::ListeningSocket(Accepted accepted, Shed shortOfDescriptors)
    : m_accepted(std::move(accepted))
    , m_shortOfDescriptors(std::move(shortOfDescriptors)) {
    m_resume.setSingleShot(true);
    QObject::connect(&m_resume, &QTimer::timeout, &m_resume, [this] {
        if (m_spare < 0)
            m_spare = openSpare();
        // Enabled before accepting, because shed() may switch it off again; the other order would
        // undo that pause.
        m_notifier->setEnabled(true);
        acceptPending();
    });
}

ListeningSocket::~ListeningSocket() {
    // The notifier goes first, so that it never watches a descriptor that is already closed.
    m_notifier.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_spare >= 0)
        ::close(m_spare);
}

bool ListeningSocket::listen(const QHostAddress& address, quint16 port, QString* error) {
    sockaddr_storage storage;
    const socklen_t length = socketAddress(address, port, storage);
    m_fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        *error = systemError();
        return false;
    }
    // Lets a restarted server bind its port while old connections still linger in TIME_WAIT.
    const int on = 1;
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (storage.ss_family == AF_INET6) {
        // Set explicitly either way, because the system's default varies: 0 lets the "any" address
        // take IPv4 peers too, 1 keeps another IPv6 address to IPv6.
        const int v6only = address == QHostAddress(QHostAddress::Any) ? 0 : 1;
        ::setsockopt(m_fd, IPPROTO_IPV6, IPV6_V6ONLY, &v6only, sizeof v6only);
    }
    if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&storage), length) != 0 ||
        ::listen(m_fd, SOMAXCONN) != 0) {
        *error = systemError();
        // The descriptor stays in m_fd, and the destructor closes it.
        return false;
    }
    sockaddr_storage bound;
    socklen_t boundLength = sizeof bound;
    ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&bound), &boundLength);
    // Called for the port alone: after a request for port 0, this is the one the system chose.
    peerOf(bound, m_port);
    m_spare = openSpare();
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(),
                     [this] { acceptPending(); });
    return true;
}

void ListeningSocket::acceptPending() {
    // What exceeds the batch stays in the kernel's queue, and the notifier fires again because the
    // socket is still readable.
    for (int taken = 0; taken < kAcceptBatch; ++taken) {
        sockaddr_storage storage;
        socklen_t length = sizeof storage;
        const int fd =
            ::accept4(m_fd, reinterpret_cast<sockaddr*>(&storage), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd >= 0) {
            quint16 peerPort = 0;
            const QHostAddress peer = peerOf(storage, peerPort);
            // From here on the callback owns the descriptor; this class does not close it.
            m_accepted(fd, peer, peerPort);
            continue;
        }
        // An interrupted call or a peer that gave up in the queue says nothing about the next
        // connection, so the loop goes on.
        if (errno == EINTR || errno == ECONNABORTED)
            continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
            shed();
            // A disabled notifier means that shed() has no spare left; trying again now would fail
            // the same way, so m_resume takes over.
            if (!m_notifier->isEnabled())
                return;
            continue;
        }
        return; // EAGAIN: nothing waiting; anything else is the peer's trouble, not the listener's
    }
}

void ListeningSocket::shed() {
    m_shortOfDescriptors();
    if (m_spare >= 0) {
        ::close(m_spare);
        // Takes the slot just freed. If nothing can be accepted, the spare is simply opened again.
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        m_spare = openSpare();
        if (m_spare >= 0)
            return;
    }
    // Another thread took the spare descriptor: the waiting connection stays queued a moment.
    m_notifier->setEnabled(false);
    m_resume.start(kPauseWithoutSpareMs);
}

} // namespace csa

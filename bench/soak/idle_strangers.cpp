/*
 * Keeps a set of silent TCP connections open to the server. A thread walks over the slots,
 * replaces each connection it finds closed and then publishes how many are open. The descriptors
 * belong to that thread until stop() has joined it, and only then does stop() close them.
 */
#include "idle_strangers.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr auto kLookEvery = std::chrono::milliseconds(500);

// A connection from `from` to the server; -1 when it could not be made.
int connectFrom(const QString& from, quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // The port stays zero, so the system picks a free one.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from.toLatin1().constData(), &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
    // Binding before connecting sets the source address the server sees.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<const sockaddr*>(&server), sizeof server) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool closedByPeer(int fd) {
    char byte = 0;
    // Peeking gives 0 once the peer has closed; a quiet open connection gives -1 and waiting data
    // 1.
    return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

} // namespace

IdleStrangers::IdleStrangers(quint16 port, int count, std::vector<QString> addresses)
    : m_port(port)
    , m_addresses(std::move(addresses))
    , m_fds(size_t(count), -1) {
    // All slots start at -1, so the first pass opens the connections and the constructor does not
    // wait for them.
    m_thread = std::thread([this] { run(); });
}

IdleStrangers::~IdleStrangers() {
    stop();
}

void IdleStrangers::stop() {
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    for (int& fd : m_fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    m_open = 0;
}

void IdleStrangers::run() {
    while (!m_stop) {
        int open = 0;
        for (size_t i = 0; i < m_fds.size() && !m_stop; ++i) {
            int& fd = m_fds[i];
            if (fd >= 0 && closedByPeer(fd)) {
                ::close(fd);
                fd = -1;
                ++m_reopened;
            }
            // A slot keeps its address: with four addresses, slot 5 uses index 1. A failed attempt
            // leaves -1 and is tried again on the next pass.
            if (fd < 0)
                fd = connectFrom(m_addresses[i % m_addresses.size()], m_port);
            open += fd >= 0 ? 1 : 0;
        }
        m_open = open;
        std::this_thread::sleep_for(kLookEvery);
    }
}

#pragma once

#include <QString>
#include <atomic>
#include <thread>
#include <vector>

// Connections that open and never sign on, from a few loopback addresses, as a hostile host keeps them:
// each one the server drops is opened again at once. Runs on a thread of its own until stopped.
class IdleStrangers {
public:
    // `count` connections spread evenly over `addresses` (e.g. "127.0.0.2").
    IdleStrangers(quint16 port, int count, std::vector<QString> addresses);
    ~IdleStrangers(); // stops and closes them all

    void stop();
    int open() const { return m_open.load(); }            // held right now
    qint64 reopened() const { return m_reopened.load(); } // dropped or refused by the server, opened again

private:
    void run();

    quint16 m_port;
    std::vector<QString> m_addresses;
    std::vector<int> m_fds;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_open{0};
    std::atomic<qint64> m_reopened{0};
    std::thread m_thread;
};

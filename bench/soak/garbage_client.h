#pragma once

#include <QString>
#include <array>
#include <atomic>
#include <thread>

// A client that sends the server what no client should, one connection after another, from a loopback
// address of its own: random bytes, a frame of 1 GiB announced, frames of random bytes, a CBOR map that is
// no request, a call before signing on, a sign-on with a wrong password. It counts its connections and,
// for the kinds the server must hang up on, whether it did. Runs on a thread of its own until stopped.
class GarbageClient {
public:
    GarbageClient(quint16 port, QString from);
    ~GarbageClient(); // stops

    void stop();
    qint64 connections() const { return m_connections.load(); }
    qint64 hungUp() const { return m_hungUp.load(); }     // of those the server had to hang up on
    qint64 keptOpen() const { return m_keptOpen.load(); } // the server should have hung up and did not

private:
    void run();
    void once(int kind);

    quint16 m_port;
    QString m_from;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_connections{0};
    std::atomic<qint64> m_hungUp{0};
    std::atomic<qint64> m_keptOpen{0};
    std::thread m_thread;
};

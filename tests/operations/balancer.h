#pragma once

#include <QList>
#include <QProcess>
#include <QTemporaryDir>

namespace operationstest {

// haproxy on loopback with the repository's configuration (deploy/haproxy/csa.cfg): its global section
// replaced by one fit for a test (in the foreground, no change of user, the statistics socket in a
// temporary folder), the frontend on a listening socket that the test bound to a free port and hands
// over, and its servers pointed at the given ports. Balancing, checks, retries and time-outs as shipped.
class Balancer {
public:
    // Why haproxy cannot run here; empty when it can.
    static QString unavailableReason();

    // Throws std::runtime_error, with haproxy's words, when it does not start.
    explicit Balancer(const QList<quint16>& serverPorts);
    ~Balancer();
    Balancer(const Balancer&) = delete;
    Balancer& operator=(const Balancer&) = delete;

    quint16 port() const { return m_port; }

    // One server of the backend as haproxy sees it.
    struct Server {
        QString name;        // csa1, csa2 ...
        QString status;      // UP, DOWN ...
        qint64 sessions = 0; // connections it was given so far
    };
    QList<Server> servers() const; // from "show stat" on the statistics socket; empty when unreachable

    // What it logged: a line per connection, and its servers' changes of state.
    QString log() const;

private:
    QString socketPath() const;

    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
};

// The repository's balancer configuration.
QString shippedConfiguration();

} // namespace operationstest

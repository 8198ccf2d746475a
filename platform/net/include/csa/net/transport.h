#pragma once

#include "csa/net/call.h"
#include "csa/net/frame.h"

#include <functional>
#include <memory>

namespace csa {

// Error codes of csa::Error thrown by transports.
inline constexpr char kConnectionFailed[] = "connection_failed"; // refused, lost, TLS handshake failed
inline constexpr char kTimedOut[] = "timeout";

// How a transport reaches the server.
struct TransportSettings {
    int timeoutMs = 60000; // connect, TLS handshake and each call
    bool useTls = false;
    QString caCertificatesFile; // PEM file of trusted authorities for TLS; empty: the system's
    qsizetype maxFrameBytes = kDefaultMaxFrameBytes;
};

// The seam between a connection and whatever answers it: the TCP client in production, an in-process
// scripted server in tests.
class Transport {
public:
    virtual ~Transport() = default;
    virtual void configure(const TransportSettings& settings) = 0; // before open()
    virtual void open(const QString& host, quint16 port) = 0;      // throws csa::Error
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual CallReply call(const CallRequest& request) = 0; // throws csa::Error on transport failure
};

using TransportFactory = std::function<std::unique_ptr<Transport>()>;

// Process-wide factory used by every new TNetConnection; tests replace it. An empty factory restores
// the TCP transport.
void setTransportFactory(TransportFactory factory);
TransportFactory transportFactory(); // the factory in use (empty while the TCP default is in place)
std::unique_ptr<Transport> makeTransport();

} // namespace csa

#pragma once

#include "csa/net/transport.h"

namespace csa {

// The production transport: one TCP (optionally TLS) connection used synchronously. Every wait is
// bounded by the call time-out; a time-out, a lost connection or a reply out of order closes the
// connection and throws csa::Error, so the next call starts on a fresh one.
class TcpTransport : public Transport {
public:
    TcpTransport();
    ~TcpTransport() override;

    void configure(const TransportSettings& settings) override;
    void open(const QString& host, quint16 port) override;
    void close() override;
    bool isOpen() const override;
    CallReply call(const CallRequest& request) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace csa

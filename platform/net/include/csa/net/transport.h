#pragma once

#include "csa/net/call.h"

#include <functional>
#include <memory>

namespace csa {

// The seam between a connection and whatever answers it: the TCP client in production, an in-process
// scripted server in tests.
class Transport {
public:
    virtual ~Transport() = default;
    virtual void open(const QString& host, quint16 port) = 0;  // throws csa::Error
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual CallReply call(const CallRequest& request) = 0;  // throws csa::Error on transport failure
};

using TransportFactory = std::function<std::unique_ptr<Transport>()>;

// Process-wide factory used by every new TNetConnection; tests replace it.
void setTransportFactory(TransportFactory factory);
std::unique_ptr<Transport> makeTransport();

} // namespace csa

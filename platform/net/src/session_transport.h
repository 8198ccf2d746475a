#pragma once

#include "csa/net/transport.h"

namespace csa {

// A transport from the process-wide factory, configured and connected to the server of
// csa::currentSession().
std::unique_ptr<Transport> openSessionTransport(int timeoutMs);

// Sends one call; a refusal becomes csa::Error with the server's message and code.
CallReply callOrThrow(Transport& transport, const CallRequest& request);

// Presents the session token of csa::currentSession() on a fresh connection.
void resumeSession(Transport& transport, const QString& module, qint64 id);

} // namespace csa

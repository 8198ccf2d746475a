#pragma once

#include "csa/net/transport.h"

namespace csa {

// Signs the operator on at the server of csa::currentSession() and keeps the operator code and the
// session token there; the password goes no further than this call. Throws csa::Error with the server's
// message ("Operador ou senha inválidos.") or the transport's.
void signOn(const QString& operatorCode, const QString& password,
            int timeoutMs = TransportSettings().timeoutMs);

// Revokes the token of csa::currentSession() on the server and forgets it locally, even when the server
// cannot be reached (the error is then rethrown).
void signOff(int timeoutMs = TransportSettings().timeoutMs);

} // namespace csa

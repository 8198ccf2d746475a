/*
 * Holds the process's one session, created at its first use.
 */
#include "csa/net/session.h"

namespace csa {

Session& currentSession() {
    static Session session;
    return session;
}

} // namespace csa

/*
 * Exposes operator code, host and port of the current session and forwards local cache updates to
 * one process-wide hook. Without a hook the update does nothing.
 */
#include "csa/lib/orvane.h"

#include "csa/net/session.h"

namespace csa::Orvane {
namespace {

LocalCacheHook& cacheHook() {
    static LocalCacheHook hook;
    return hook;
}

} // namespace

QString Operador() {
    return currentSession().operatorCode;
}

QString WebURL() {
    return currentSession().host;
}

quint16 WebPort() {
    return currentSession().port;
}

void AtualizaLocalCache(const QStringList& names) {
    if (cacheHook())
        cacheHook()(names);
}

LocalCacheHook setLocalCacheHook(LocalCacheHook hook) {
    // Returns the hook that was set before, so the caller can put it back later.
    return std::exchange(cacheHook(), std::move(hook));
}

} // namespace csa::Orvane

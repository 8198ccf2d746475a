#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// Sign-on values of the host, read from the session that the sign-on established (csa::currentSession).
namespace csa::Orvane {

QString Operador(); // code of the signed-on operator (up to 12 characters)
QString WebURL();   // host of the application server
quint16 WebPort();  // port of the application server

// Asks the host to refresh its local cache for the named tables. The host sets the hook; without one
// nothing happens.
using LocalCacheHook = std::function<void(const QStringList& names)>;
void AtualizaLocalCache(const QStringList& names);
LocalCacheHook setLocalCacheHook(LocalCacheHook hook); // returns the previous hook

} // namespace csa::Orvane

#pragma once

#include <QString>

namespace csa {

// The first line of a password file. Refused (csa::Error) when the file is missing, unreadable, or
// readable or writable by anyone but its owner. The error texts never contain the password.
QString readOwnerOnlyPassword(const QString& path);

} // namespace csa

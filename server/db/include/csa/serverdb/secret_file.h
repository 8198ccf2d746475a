#pragma once

#include <QByteArray>
#include <QString>

namespace csa::serverdb {

// Reads a file that holds a secret. Refuses (DatabaseError) a file that is not a regular file owned by
// this process's user, or that the group or others may read, write or execute.
QByteArray readOwnerOnlyFile(const QString& path);

// Writes a secret into a file readable only by its owner (mode 0600), creating or replacing it.
void writeOwnerOnlyFile(const QString& path, const QByteArray& content);

} // namespace csa::serverdb

/*
 * Reads a password from the first line of a file after checking that the path is a regular file
 * closed to group and others. Each failure is thrown as an Error with code "database".
 */
#include "password_file.h"

#include "csa/data/errors.h"

#include <QFile>
#include <QFileInfo>

namespace csa {

QString readOwnerOnlyPassword(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile())
        throw Error(QStringLiteral("O arquivo de senha %1 não foi encontrado.").arg(path),
                    QStringLiteral("database"));
    constexpr QFile::Permissions othersMayUse = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // One matching bit is enough to refuse: mode 0640 fails, 0600 and 0400 pass.
    if (info.permissions() & othersMayUse)
        throw Error(
            QStringLiteral("O arquivo de senha %1 deve ser acessível somente pelo seu dono (chmod 600).")
                .arg(path),
            QStringLiteral("database"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("O arquivo de senha %1 não pode ser lido.").arg(path),
                    QStringLiteral("database"));
    QByteArray line = file.readLine();
    // Only line endings are cut; spaces stay part of the password. An empty file gives an empty
    // password.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

} // namespace csa

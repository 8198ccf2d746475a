/*
 * Creates a database file and its missing parent folders with owner-only permissions, and
 * separately warns about permissions that let the group or others in. Creation throws
 * DatabaseError on failure, while the check returns texts and changes nothing on disk. A file that
 * already exists keeps its mode, so only the check reveals a loose one.
 */
#include "csa/serverdb/sqlite_files.h"

#include "csa/serverdb/database_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace csa::serverdb {

namespace {

// Reads errno, so call it before anything else can overwrite the failed call's value.
QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString modeText(mode_t mode) {
    // Masks off the file type bits: 0100644 becomes "0644".
    return QStringLiteral("%1").arg(uint(mode & 07777), 4, 8, QLatin1Char('0'));
}

// mkdir creates one level, so the parents are made first; the recursion ends at the nearest
// existing folder. EEXIST is accepted because another process may create the folder after the
// check.
void makeFolder(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return;
    makeFolder(QFileInfo(folder).absolutePath());
    if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0 && errno != EEXIST)
        throw DatabaseError(
            QStringLiteral("Não foi possível criar a pasta %1: %2").arg(folder, systemError()));
}

} // namespace

void prepareSqliteFile(const QString& path) {
    makeFolder(QFileInfo(path).absolutePath());
    // O_EXCL leaves an existing file untouched and reports EEXIST, which counts as success below.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd >= 0)
        ::close(fd);
    else if (errno != EEXIST)
        throw DatabaseError(
            QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(path, systemError()));
}

QStringList sqliteFilesOpenToOthers(const QString& path) {
    QStringList warnings;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString file = path + QLatin1String(suffix);
        struct stat info {};
        // Any group or other bit triggers the warning, and a missing companion file is skipped
        // because stat fails.
        if (::stat(QFile::encodeName(file).constData(), &info) == 0 &&
            (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
            warnings.append(
                QStringLiteral("O arquivo %1 do banco de dados pode ser lido por outros usuários (modo "
                               "%2): restrinja-o ao dono (chmod 600 %1).")
                    .arg(file, modeText(info.st_mode)));
    }
    const QString folder = QFileInfo(path).absolutePath();
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) == 0 &&
        (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        warnings.append(
            QStringLiteral("A pasta %1 do banco de dados está aberta a outros usuários (modo %2): "
                           "restrinja-a ao dono (chmod 700 %1).")
                .arg(folder, modeText(info.st_mode)));
    return warnings;
}

} // namespace csa::serverdb

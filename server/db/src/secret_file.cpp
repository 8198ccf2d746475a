/*
 * Reads and writes small secret files that only their owner may access. Both functions open the
 * path first and then examine the open descriptor, so the file that was checked is the very one
 * that is read or written. Anything but a regular file, owned by the effective user and closed to
 * group and others, is refused with a DatabaseError.
 */
#include "csa/serverdb/secret_file.h"

#include "csa/serverdb/database_error.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace csa::serverdb {

namespace {

// Reads errno, so it must be called before anything else that could change it after the failed
// call.
QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Closes a descriptor on every path.
class FileDescriptor {
public:
    // Takes ownership of the descriptor. A negative value from a failed open is allowed, and the
    // destructor then closes nothing.
    explicit FileDescriptor(int fd)
        : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same number twice, and by then it might belong to another file.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

void checkOwnerOnly(int fd, const QString& path) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw DatabaseError(
            QStringLiteral("Não foi possível examinar o arquivo %1: %2").arg(path, systemError()));
    if (!S_ISREG(info.st_mode))
        throw DatabaseError(QStringLiteral("O arquivo %1 não é um arquivo comum.").arg(path));
    if (info.st_uid != ::geteuid())
        throw DatabaseError(QStringLiteral("O arquivo %1 pertence a outro usuário.").arg(path));
    // Any permission bit for group or others is enough to refuse: 0640 fails, while 0600 and 0400
    // pass.
    if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        throw DatabaseError(
            QStringLiteral("O arquivo %1 pode ser acessado pelo grupo ou por outros usuários; "
                           "restrinja-o ao dono (chmod 600 %1).")
                .arg(path));
}

} // namespace

QByteArray readOwnerOnlyFile(const QString& path) {
    // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link, and
    // O_CLOEXEC keeps the descriptor from programs started later.
    const FileDescriptor fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    if (fd.get() < 0)
        throw DatabaseError(
            QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, systemError()));
    checkOwnerOnly(fd.get(), path);

    QByteArray content;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            // A signal arrived before any data was read; this is not a failure, so the read is
            // repeated.
            if (errno == EINTR)
                continue;
            throw DatabaseError(
                QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, systemError()));
        }
        if (n == 0)
            break;
        content.append(buffer, n);
    }
    return content;
}

void writeOwnerOnlyFile(const QString& path, const QByteArray& content) {
    // O_TRUNC is left out on purpose: an existing file keeps its content until its type, owner and
    // mode have been checked, and only then does ftruncate empty it.
    const FileDescriptor fd(::open(QFile::encodeName(path).constData(),
                                   O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR));
    if (fd.get() < 0)
        throw DatabaseError(
            QStringLiteral("Não foi possível criar o arquivo %1: %2").arg(path, systemError()));
    // An existing file keeps its mode through O_CREAT: narrow it before anything secret is written.
    if (::fchmod(fd.get(), S_IRUSR | S_IWUSR) != 0)
        throw DatabaseError(
            QStringLiteral("Não foi possível proteger o arquivo %1: %2").arg(path, systemError()));
    // fchmod alone does not prove ownership, since a privileged process may change the mode of
    // another user's file.
    checkOwnerOnly(fd.get(), path);
    if (::ftruncate(fd.get(), 0) != 0)
        throw DatabaseError(
            QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, systemError()));

    qsizetype done = 0;
    while (done < content.size()) {
        const ssize_t n =
            ::write(fd.get(), content.constData() + done, static_cast<size_t>(content.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw DatabaseError(
                QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(path, systemError()));
        }
        // write may take only part of the data, so the next round goes on from the first byte not
        // yet written.
        done += n;
    }
}

} // namespace csa::serverdb

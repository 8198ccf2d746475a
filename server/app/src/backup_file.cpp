/*
 * Reserves a backup's target through a partial file that the caller fills and commit() renames.
 */
#include "backup_file.h"

#include "csa/data/errors.h"

#include <QFile>

namespace csa::serverapp {

BackupFile::BackupFile(QString path)
    : m_path(std::move(path))
    , m_partial(m_path + QStringLiteral(".partial")) {
    if (QFile::exists(m_path))
        throw Error(QStringLiteral("O arquivo %1 já existe; a cópia de segurança vai para um arquivo novo.")
                        .arg(m_path));
    QFile partial(m_partial);
    // NewOnly fails if the partial file already exists. As a throwing constructor runs no
    // destructor, that existing file is not deleted.
    if (!partial.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
        throw Error(QStringLiteral("Não foi possível criar %1: %2").arg(m_partial, partial.errorString()));
}

BackupFile::~BackupFile() {
    if (!m_committed)
        QFile::remove(m_partial);
}

void BackupFile::commit() {
    // QFile::rename does not overwrite, so a target created meanwhile is kept and the destructor
    // removes the partial file.
    if (!QFile::rename(m_partial, m_path))
        throw Error(QStringLiteral("Não foi possível dar o nome %1 à cópia de segurança.").arg(m_path));
    m_committed = true;
}

} // namespace csa::serverapp

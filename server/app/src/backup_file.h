#pragma once

#include <QString>

namespace csa::serverapp {

// The file a backup is written to: first "<path>.partial", created for its owner alone (0600) and
// empty, renamed to `path` by commit(); removed when the backup fails. `path` itself must not exist, so
// that no backup overwrites another. Throws csa::Error.
class BackupFile {
public:
    explicit BackupFile(QString path);
    ~BackupFile();
    BackupFile(const BackupFile&) = delete;
    BackupFile& operator=(const BackupFile&) = delete;

    const QString& partialPath() const { return m_partial; }
    void commit();

private:
    QString m_path;
    QString m_partial;
    bool m_committed = false;
};

} // namespace csa::serverapp

#pragma once

#include "csa/lib/orvane.h"

#include <QDateTime>
#include <QHash>
#include <optional>

namespace csa::host {

// The host's local cache registry: for each table name, the generation of its cached contents and the time
// of its last refresh. A refresh invalidates the entry (a new generation, so readers of the old one know it
// is stale) and stamps it. Answers Orvane::AtualizaLocalCache from construction to destruction.
class LocalCache {
public:
    struct Entry {
        quint64 generation = 0;
        QDateTime refreshedAt;
    };

    LocalCache();
    ~LocalCache();
    LocalCache(const LocalCache&) = delete;
    LocalCache& operator=(const LocalCache&) = delete;

    // Names are compared without case and surrounding blanks; blank names are ignored, repeated ones
    // refreshed once. Logs one line per refreshed name.
    void refresh(const QStringList& names);

    std::optional<Entry> entry(const QString& name) const;

private:
    QHash<QString, Entry> m_entries;
    Orvane::LocalCacheHook m_previousHook;
};

} // namespace csa::host

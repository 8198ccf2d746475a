/*
 * Counts the refreshes of named local caches. While a LocalCache lives, its hook receives the
 * names from Orvane, and refresh raises the generation and time of each entry that entry() reads
 * back.
 */
#include "csa/host/local_cache.h"

#include <QLoggingCategory>
#include <QSet>

namespace csa::host {
namespace {

Q_LOGGING_CATEGORY(lcLocalCache, "csa.host.cache")

QString keyOf(const QString& name) {
    return name.trimmed().toUpper();
}

} // namespace

// The hook captures this. The destructor puts the previous hook back, so nested objects must end
// in reverse order.
LocalCache::LocalCache()
    : m_previousHook(Orvane::setLocalCacheHook([this](const QStringList& names) { refresh(names); })) {}

LocalCache::~LocalCache() {
    Orvane::setLocalCacheHook(std::move(m_previousHook));
}

void LocalCache::refresh(const QStringList& names) {
    // Names are compared trimmed and in upper case: "abc", " ABC " and "" together raise ABC once.
    QSet<QString> done;
    for (const QString& name : names) {
        const QString key = keyOf(name);
        if (key.isEmpty() || done.contains(key))
            continue;
        done.insert(key);
        Entry& entry = m_entries[key];
        ++entry.generation;
        entry.refreshedAt = QDateTime::currentDateTime();
        qCInfo(lcLocalCache).noquote() << "local cache refreshed:" << key << "generation" << entry.generation;
    }
}

std::optional<LocalCache::Entry> LocalCache::entry(const QString& name) const {
    const auto found = m_entries.constFind(keyOf(name));
    if (found == m_entries.cend())
        return std::nullopt;
    return *found;
}

} // namespace csa::host

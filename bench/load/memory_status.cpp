#include "memory_status.h"

#include <QFile>

namespace csa::bench {

namespace {

qint64 statusKiB(const QByteArray& key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    // A /proc file has no size: read it whole rather than up to an end that is known in advance.
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

qint64 peakResidentKiB() {
    return statusKiB("VmHWM:");
}

qint64 currentResidentKiB() {
    return statusKiB("VmRSS:");
}

} // namespace csa::bench

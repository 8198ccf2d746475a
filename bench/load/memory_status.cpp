#include "memory_status.h"

#include <QFile>

namespace csa::bench {

namespace {

qint64 statusKiB(const QByteArray& key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    while (!status.atEnd()) {
        const QByteArray line = status.readLine();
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

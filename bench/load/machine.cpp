/*
 * Builds its line from /proc and the Qt runtime at the moment of the call. A source that cannot be
 * read does not fail the benchmark: the memory becomes 0.0, the CPU model empty and the load "?".
 */
#include "machine.h"

#include <QFile>
#include <QRegularExpression>
#include <thread>

namespace csa::bench {

namespace {

QString procLine(const QString& path, const QString& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    // Multiline mode lets ^ and $ match at each line, and the first match wins, so of many
    // processors the first one's model is taken. "MemTotal:   16777216 kB" yields "16777216 kB".
    const QRegularExpression line(QStringLiteral("^%1\\s*:\\s*(.*)$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    return line.match(QString::fromUtf8(file.readAll())).captured(1).trimmed();
}

} // namespace

QString machineDescription() {
    const double memoryKiB = procLine(QStringLiteral("/proc/meminfo"), QStringLiteral("MemTotal"))
                                 .section(QLatin1Char(' '), 0, 0)
                                 .toDouble();
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    const QString load = loadavg.open(QIODevice::ReadOnly)
                             ? QString::fromLatin1(loadavg.readAll()).section(QLatin1Char(' '), 0, 0)
                             : QStringLiteral("?");
    // KiB divided by 1024 twice gives GiB: 16777216 becomes 16.0.
    return QStringLiteral("nproc %1, CPU \"%2\", memory %3 GiB, Qt %4, load average %5 at the end")
        .arg(std::thread::hardware_concurrency())
        .arg(procLine(QStringLiteral("/proc/cpuinfo"), QStringLiteral("model name")))
        .arg(memoryKiB / (1024.0 * 1024.0), 0, 'f', 1)
        .arg(QLatin1String(qVersion()), load);
}

} // namespace csa::bench

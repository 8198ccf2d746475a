/*
 * Reads the CPU time, user plus system, that this process and its children of a given name have
 * used so far, in milliseconds. The figures are running totals, so the cost of a period is the
 * difference of two readings. Children are found through /proc, which ties that part to Linux.
 */
#include "process_cpu.h"

#include <QDir>
#include <QFile>
#include <sys/resource.h>
#include <unistd.h>

namespace {

QByteArray readProc(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// utime + stime of /proc/<pid>/stat: fields 14 and 15, counted after the command's closing parenthesis.
double statCpuMs(const QByteArray& stat) {
    // The command may itself hold spaces or parentheses, hence the last one. The split starts two
    // characters after it, at field 3, so fields 14 and 15 are at indexes 11 and 12.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    // The fields count clock ticks: at 100 ticks a second, 250 ticks are 2500 ms.
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) * 1000.0 / double(::sysconf(_SC_CLK_TCK));
}

} // namespace

double ownCpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& time) {
        return double(time.tv_sec) * 1e3 + double(time.tv_usec) / 1e3;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double childCpuMs(const QString& program) {
    // Stays -1 when no child matches, which tells that case from a child that has used no
    // measurable time; the first match lifts it to 0 before adding.
    double total = -1;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(::getpid());
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Each thread's file lists only the children that thread started, so every task has to be
        // read.
        const QByteArray children = readProc(tasks + QLatin1Char('/') + task + QStringLiteral("/children"));
        for (const QByteArray& pid : children.split(' ')) {
            if (pid.trimmed().isEmpty())
                continue;
            const QString proc = QStringLiteral("/proc/") + QString::fromLatin1(pid.trimmed());
            // Linux keeps at most 15 characters of a command name, so a longer program name would
            // not match; csa-server has 10.
            if (readProc(proc + QStringLiteral("/comm")).trimmed() != program.toUtf8())
                continue;
            total = std::max(total, 0.0) + statCpuMs(readProc(proc + QStringLiteral("/stat")));
        }
    }
    return total;
}

/*
 * Converts date-times to milliseconds counted from 1899-12-30 and formats clock times and
 * durations as hour and minute text. Differences are taken between two such counts.
 */
#include "csa/lib/hours.h"

#include "csa/data/datetime.h"

namespace csa::hours {
namespace {

qint64 zeroDateMs() {
    static const qint64 ms = toWallMs(wallClock(QDate(1899, 12, 30)));
    return ms;
}

QString twoDigits(qint64 value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

qint64 classicMs(const QDateTime& value) {
    // A null value counts as the zero date itself, so msBetween from null to a date gives that
    // date's whole count.
    return value.isNull() ? 0 : toWallMs(value) - zeroDateMs();
}

qint64 msBetween(const QDateTime& from, const QDateTime& to) {
    return classicMs(to) - classicMs(from);
}

QString hourMinute(const QDateTime& value) {
    return hourMinute(value.isNull() ? QTime(0, 0) : value.time());
}

QString hourMinute(QTime time) {
    if (!time.isValid())
        return QStringLiteral("00:00");
    return twoDigits(time.hour()) + QLatin1Char(':') + twoDigits(time.minute());
}

QString durationText(qint64 ms) {
    const qint64 magnitude = ms < 0 ? -ms : ms;
    const QString text =
        QString::number(magnitude / msPerHour) + QLatin1Char(':') + twoDigits((magnitude / msPerMinute) % 60);
    // Seconds are cut off, and the sign is dropped when nothing but "0:00" remains: -30 seconds
    // gives "0:00", -90 minutes gives "-1:30".
    return ms < 0 && magnitude >= msPerMinute ? QLatin1Char('-') + text : text;
}

} // namespace csa::hours

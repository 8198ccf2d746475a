/*
 * Handles wall-clock times as QDateTime values labelled UTC, so that no time zone or daylight rule
 * shifts what they read. The current time comes from a replaceable source, or from the local clock
 * when none is set, and today() follows it.
 */
#include "csa/data/datetime.h"

#include <utility>

namespace csa {

namespace {

constexpr qint64 msPerDay = 86'400'000;

WallClockSource& clockSource() {
    static WallClockSource source;
    return source;
}

} // namespace

QDateTime wallClock(QDate date, QTime time) {
    if (!date.isValid())
        return {};
    return QDateTime(date, time.isValid() ? time : QTime(0, 0), Qt::UTC);
}

QDateTime nowWallClock() {
    if (const WallClockSource& source = clockSource())
        return source();
    const QDateTime local = QDateTime::currentDateTime();
    return wallClock(local.date(), local.time());
}

QDate today() {
    return nowWallClock().date();
}

WallClockSource setWallClockSource(WallClockSource source) {
    return std::exchange(clockSource(), std::move(source));
}

qint64 toWallMs(const QDateTime& value) {
    if (!value.isValid())
        return 0;
    if (value.timeSpec() == Qt::UTC)
        return value.toMSecsSinceEpoch();
    // A value built with a zone: keep what its wall clock reads.
    return QDateTime(value.date(), value.time(), Qt::UTC).toMSecsSinceEpoch();
}

QDateTime fromWallMs(qint64 ms) {
    qint64 days = ms / msPerDay;
    qint64 rest = ms % msPerDay;
    // Division truncates toward zero, so times before 1970 need a floor: -1 ms gives day 0, rest
    // -1, corrected to day -1, rest 86399999.
    if (rest < 0) {
        rest += msPerDay;
        --days;
    }
    const QDate date = QDate::fromJulianDay(QDate(1970, 1, 1).toJulianDay() + days);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(rest)), Qt::UTC);
}

} // namespace csa

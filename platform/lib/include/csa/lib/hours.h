#pragma once

#include <QDateTime>
#include <QString>
#include <QTime>

// Hour helpers of the screen's displays. Date-times are wall-clock values (csa/data/datetime.h); an empty
// (null) one reads as the classic zero date, 30/12/1899 00:00.
namespace csa::hours {

inline constexpr qint64 msPerMinute = 60'000;
inline constexpr qint64 msPerHour = 3'600'000;
inline constexpr qint64 msPerDay = 86'400'000;

// Milliseconds since the classic zero date; 0 for an empty value.
qint64 classicMs(const QDateTime& value);

// Milliseconds from `from` to `to` (negative when `to` is earlier); empty values read as zero.
qint64 msBetween(const QDateTime& from, const QDateTime& to);

// "HH:MM" of the time of day, both with two digits, seconds dropped; an empty value gives "00:00".
QString hourMinute(const QDateTime& value);
QString hourMinute(QTime time);

// A duration as hours without leading zeros, ":", two-digit minutes: 0 -> "0:00", 8h30 -> "8:30",
// one day -> "24:00". Seconds and milliseconds are dropped (never rounded up); a duration of a minute
// or more below zero is shown as "-" and its magnitude ("-1:30").
QString durationText(qint64 ms);

} // namespace csa::hours

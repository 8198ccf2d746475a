#pragma once

#include <QString>
#include <QTime>

// The value of an hour field with the mask "!99:99;0; ": its text without the ":" and without leading
// blanks, "0830" for 08:30, "083 " for 08:3 with the last digit missing, empty when nothing was typed.
// Characters 1-2 are the hours, 3-4 the minutes.
namespace csa::hour_value {

// The hour check, by plain character comparisons: the empty value passes; a value of fewer than four
// characters (the hours or part of them left blank) fails, a blank among the minutes or in the 2nd and
// 3rd characters fails, and so do minutes above "59" or, after them, hours above "23".
bool passes(const QString& value);

// The time of a value that passed the check (seconds 0).
QTime timeOf(const QString& value);

// The value that shows `time` (hours and minutes, two digits each).
QString valueOf(const QTime& time);

} // namespace csa::hour_value

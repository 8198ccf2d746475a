#pragma once

#include <QDateTime>
#include <functional>

namespace csa {

// Date-times are local wall-clock values without a time zone. In memory they are QDateTime values with
// the UTC spec used purely as a zone-less container, so arithmetic and comparison never shift them.
// Build them only through these helpers. A null QDateTime is "empty" (the classic date 0).
QDateTime wallClock(QDate date, QTime time = QTime(0, 0));
QDateTime nowWallClock(); // the moment on the wall clock, from the clock source
QDate today();            // the day of nowWallClock()

// Where nowWallClock() reads the moment: the workstation's clock unless another source is installed (a
// test's fixed clock). Installing an empty source restores the workstation's; the previous one is returned.
using WallClockSource = std::function<QDateTime()>;
WallClockSource setWallClockSource(WallClockSource source);

// Milliseconds since 1970-01-01T00:00 of the wall clock: the wire and storage form.
qint64 toWallMs(const QDateTime& value);
QDateTime fromWallMs(qint64 ms);

} // namespace csa

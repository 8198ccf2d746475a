#pragma once

#include <QDateTime>

namespace csa {

// Date-times are local wall-clock values without a time zone. In memory they are QDateTime values with
// the UTC spec used purely as a zone-less container, so arithmetic and comparison never shift them.
// Build them only through these helpers. A null QDateTime is "empty" (the classic date 0).
QDateTime wallClock(QDate date, QTime time = QTime(0, 0));
QDateTime nowWallClock();
QDate today();

// Milliseconds since 1970-01-01T00:00 of the wall clock: the wire and storage form.
qint64 toWallMs(const QDateTime& value);
QDateTime fromWallMs(qint64 ms);

} // namespace csa

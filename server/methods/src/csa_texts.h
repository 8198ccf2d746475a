#pragma once

#include <QDateTime>
#include <QString>

namespace csa::methods {

// Texts that the service list shows as the server prepares them.

// "dd/MM/yyyy HH:mm por OPERADOR"; empty when there is no moment.
QString stampText(const QDateTime& moment, const QString& operatorCode);

// The proposal as listed: number " - " version; empty without a number.
QString proposalText(const QString& number, const QString& version);

// The time worked in two shifts, each from its entry to its exit ("HH:mm", hours beyond 24 kept). A shift
// without both times, or whose exit is not after its entry, counts nothing.
QString shiftsText(const QDateTime& entry1, const QDateTime& exit1, const QDateTime& entry2,
                   const QDateTime& exit2);

} // namespace csa::methods

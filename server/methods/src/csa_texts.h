#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <optional>

namespace csa::methods {

// Texts that the service list shows as the server prepares them. The UTF-8 forms append to a buffer
// that a list reuses from row to row.

// "dd/MM/yyyy HH:mm por OPERADOR" of a moment in wall-clock milliseconds (just the moment without an
// operator); nothing when there is no moment.
void appendStampUtf8(QByteArray& out, std::optional<qint64> wallMs, QByteArrayView operatorCode);

// The proposal as listed: number " - " version; nothing without a number.
void appendProposalUtf8(QByteArray& out, QByteArrayView number, QByteArrayView version);
QString proposalText(const QString& number, const QString& version);

// The time worked in two shifts, each from its entry to its exit ("HH:mm", hours beyond 24 kept). A shift
// without both times, or whose exit is not after its entry, counts nothing.
QString shiftsText(const QDateTime& entry1, const QDateTime& exit1, const QDateTime& entry2,
                   const QDateTime& exit2);

} // namespace csa::methods

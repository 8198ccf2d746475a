#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>
#include <optional>

namespace csa {

// Text forms of field values in the interface language (pt_BR): dates dd/MM/yyyy, times HH:mm:ss,
// a comma as decimal separator and no thousands separator.

// "dd/MM/yyyy" when the time is 00:00:00, else "dd/MM/yyyy HH:mm:ss"; "" for a null value.
QString dateTimeText(const QDateTime& value);
// Reads "d/M/yyyy", optionally followed by "H:mm" or "H:mm:ss"; nullopt for anything else.
std::optional<QDateTime> parseDateTimeText(QStringView text);

// The shortest text that reads back as the same double, e.g. "12,5", "-0,001", "3".
QString floatText(double value);
// Reads an optional sign, digits and an optional decimal comma with more digits; blanks around are
// allowed. nullopt for anything else.
std::optional<double> parseFloatText(QStringView text);

// Formats a number through a classic display format: '0' a digit always shown, '#' a digit shown when
// significant, '.' the decimal point (shown as a comma), ',' anywhere groups thousands with '.',
// quoted text and any other character are literals, and up to three sections separated by ';' serve
// positive, negative and zero values. "##0.00%" turns 45.5 into "45,50%".
QString formatNumber(double value, QStringView format);

} // namespace csa

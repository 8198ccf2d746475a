#pragma once

#include "csa/data/field_def.h"

#include <QString>
#include <QVariant>

namespace csa::report {

// The text of a value as a report shows it, through a display format:
//   - date-times: a Qt date-time pattern ("dd/MM/yyyy", "HH:mm"); without one dd/MM/yyyy, with HH:mm
//     added when the time of day is not midnight;
//   - numbers: "0", "0.00", "#,##0.00" (decimals after the ".", thousands grouped with ","), in pt_BR
//     (1.234,50); without one, whole numbers as they are and others with two decimals;
//   - texts: "upper" or "lower";
//   - blobs: "rtf" for the plain text of an RTF document, else the bytes as UTF-8.
// An empty value shows as an empty text.
QString displayText(const QVariant& value, FieldType type, const QString& format);

// The same with the type taken from the value (parameters).
QString displayText(const QVariant& value, const QString& format);

// True when `format` is one that displayText() knows for the type.
bool knownFormat(FieldType type, const QString& format);

} // namespace csa::report

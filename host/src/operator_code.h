#pragma once

#include <QString>

namespace csa::host {

inline constexpr int kOperatorCodeMaxLength = 12;

// The operator code without surrounding blanks; throws csa::Error when it is longer than allowed.
QString checkedOperatorCode(const QString& text);

} // namespace csa::host

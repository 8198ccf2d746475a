#pragma once

#include <QFont>

namespace csa {

// The font the screens' pixel layouts are measured in: the classic 8-point sans serif of 11 pixels, in
// the first family of those metrics found on the machine (the system's sans serif otherwise).
QFont classicFont();

} // namespace csa

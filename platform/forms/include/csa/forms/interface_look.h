#pragma once

#include <QColor>
#include <QFont>

namespace csa {

// The look every program with the screens' windows gets when its application object is built: the
// Fusion style with readable disabled text, the interface font, the pt_BR locale and Qt's own dialogs in
// Portuguese. Nothing here follows the machine's desktop settings.

// The interface font: Liberation Sans (installed with the program) at 11 pixels, the size of the classic
// 8-point screens; the environment variable CSA_INTERFACE_FONT names another family.
QFont interfaceFont();

// Text of disabled controls: dark grey, readable on the button face.
QColor disabledTextColor();

// Applies the look to the running application; done once at start-up, callable again after a change.
void applyInterfaceLook();

} // namespace csa

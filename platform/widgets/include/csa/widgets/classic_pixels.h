#pragma once

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace csa {

// The interface font: Liberation Sans (installed with the program) at 11 pixels, the size of the classic
// 8-point screens; the environment variable CSA_INTERFACE_FONT names another family.
QFont interfaceFont();

// Screens are laid out in classic pixels, the pixels of the classic 8-point face, whose average character
// is 6 pixels wide and whose lines are 13 pixels high. Every position and size goes through px(), which
// multiplies by the ratio of the interface font to that face, so that relative positions stay and a text
// that fitted the classic face fits the interface font.
double classicScale();
int px(int classicPixels);
QPoint px(QPoint classic);
QSize px(QSize classic);
QRect px(QRect classic);

} // namespace csa

#pragma once

#include <QColor>

class QWidget;

namespace csa {

// Background colours of entry boxes, as the screens name them.
QColor buttonFaceColor();    // a box that takes no input
QColor requiredEntryColor(); // the info-tip background: the mark of a required entry
QColor normalWindowColor();  // the ordinary box background

// Paints the background of a box (line edit, text edit, combo) in every state of its palette.
void setBoxColor(QWidget* box, const QColor& color);
QColor boxColor(const QWidget* box); // the background the box is painted with while enabled

} // namespace csa

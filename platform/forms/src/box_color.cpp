/*
 * Reads the standard box colours from the application's palette at each call, and stores a box's
 * own background in that widget's palette.
 */
#include "csa/forms/box_color.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace csa {

QColor buttonFaceColor() {
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

QColor requiredEntryColor() {
    return QApplication::palette().color(QPalette::Active, QPalette::ToolTipBase);
}

QColor normalWindowColor() {
    return QApplication::palette().color(QPalette::Active, QPalette::Base);
}

void setBoxColor(QWidget* box, const QColor& color) {
    // Starting from the box's present palette preserves its other colours.
    QPalette palette = box->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, color);
    box->setPalette(palette);
}

QColor boxColor(const QWidget* box) {
    return box->palette().color(QPalette::Active, QPalette::Base);
}

} // namespace csa

/*
 * Each helper changes a copy of the widget's palette or font and sets it back, which keeps the
 * widget's other colours and font attributes.
 */
#include "grid_look.h"

#include <QAbstractItemView>

namespace csa {

void keepSelectionVisible(QAbstractItemView* view) {
    QPalette palette = view->palette();
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    view->setPalette(palette);
}

void makeBold(QWidget* widget) {
    QFont font = widget->font();
    font.setBold(true);
    widget->setFont(font);
}

} // namespace csa

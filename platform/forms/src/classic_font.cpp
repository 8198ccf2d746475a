/*
 * Builds on the application's font, replacing its family with a list tried in order that ends in
 * the application's own family.
 */
#include "csa/forms/classic_font.h"

#include <QApplication>

namespace csa {

QFont classicFont() {
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                      QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica"), font.family()});
    font.setPixelSize(11);
    return font;
}

} // namespace csa

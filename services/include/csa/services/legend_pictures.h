#pragma once

#include <QColor>
#include <QPixmap>

namespace csa {

// The five pictures of the list page: the situation of a CSA and its audit verdict. Each is drawn on the
// olive background that counts as transparent, so those pixels come out transparent.
enum class LegendPicture {
    Pendente,    // green disc, 17 x 17
    Confirmada,  // yellow disc, 17 x 17
    CHTGerada,   // red disc, 17 x 17
    Conforme,    // green tick, 16 x 16
    NaoConforme, // red cross, 15 x 16
};

QPixmap legendPicture(LegendPicture picture);

// The transparent colour of the pictures: olive, red 128, green 128, blue 0.
QColor legendTransparentColor();

} // namespace csa

/*
 * Turns lengths designed for a font of 6 by 13 pixel characters into pixels that suit the
 * interface font. Each px() overload ends in the scale that classicScale() measures from
 * interfaceFont().
 */
#include "csa/widgets/classic_pixels.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace csa {

namespace {

constexpr int kInterfacePixelSize = 11;
constexpr double kClassicCharacterWidth = 6.0;
constexpr double kClassicLineHeight = 13.0;

double measuredScale() {
    const QFontMetricsF metrics(interfaceFont());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const double characterWidth = metrics.horizontalAdvance(letters) / double(letters.size());
    return std::max(characterWidth / kClassicCharacterWidth, metrics.height() / kClassicLineHeight);
}

} // namespace

QFont interfaceFont() {
    const QString chosen = qEnvironmentVariable("CSA_INTERFACE_FONT");
    QFont font(chosen.isEmpty() ? QStringLiteral("Liberation Sans") : chosen);
    font.setPixelSize(kInterfacePixelSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

double classicScale() {
    // Measured once, on first use; a later change of CSA_INTERFACE_FONT leaves the scale as it
    // was.
    static const double scale = measuredScale();
    return scale;
}

int px(int classicPixels) {
    return int(std::lround(classicPixels * classicScale()));
}

QPoint px(QPoint classic) {
    return {px(classic.x()), px(classic.y())};
}

QSize px(QSize classic) {
    return {px(classic.width()), px(classic.height())};
}

QRect px(QRect classic) {
    return {px(classic.topLeft()), px(classic.size())};
}

} // namespace csa

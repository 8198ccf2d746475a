/*
 * Draws the legend's pictures in code instead of loading them from image files. Each picture is
 * painted on a background of one key colour, and legendPicture then makes the pixels of exactly
 * that colour transparent. This relies on painting without antialiasing: blended edge pixels would
 * no longer match the key and would leave an olive rim.
 */
#include "csa/services/legend_pictures.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

namespace csa {

namespace {

QImage disc(const QColor& fill) {
    QImage image(17, 17, QImage::Format_ARGB32);
    image.fill(legendTransparentColor());
    QPainter painter(&image);
    painter.setPen(fill.darker(170));
    painter.setBrush(fill);
    // With its one-pixel outline the circle covers pixels 1 to 15 of the 17, which leaves a margin
    // of one pixel on each side.
    painter.drawEllipse(1, 1, 14, 14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill.lighter(160));
    painter.drawEllipse(5, 4, 4, 3);
    return image;
}

QImage strokes(const QSize& size, const QColor& colour, const QList<QPolygon>& lines) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(legendTransparentColor());
    QPainter painter(&image);
    painter.setPen(QPen(colour, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    for (const QPolygon& line : lines)
        painter.drawPolyline(line);
    return image;
}

QImage drawn(LegendPicture picture) {
    switch (picture) {
    case LegendPicture::Pendente:
        return disc(QColor(0, 160, 0));
    case LegendPicture::Confirmada:
        return disc(QColor(240, 210, 0));
    case LegendPicture::CHTGerada:
        return disc(QColor(215, 0, 0));
    case LegendPicture::Conforme:
        return strokes({16, 16}, QColor(0, 128, 0), {QPolygon({QPoint(2, 8), QPoint(6, 12), QPoint(13, 3)})});
    case LegendPicture::NaoConforme:
        return strokes({15, 16}, QColor(200, 0, 0),
                       {QPolygon({QPoint(2, 3), QPoint(12, 13)}), QPolygon({QPoint(12, 3), QPoint(2, 13)})});
    }
    // A value outside the enumeration gives a null image. Its height is 0, so the loop in
    // legendPicture does nothing and the pixmap is null too.
    return {};
}

} // namespace

QColor legendTransparentColor() {
    return QColor(128, 128, 0);
}

QPixmap legendPicture(LegendPicture picture) {
    QImage image = drawn(picture);
    // rgb() has full alpha, as the filled background has, so whole pixels can be compared. A new
    // picture must not use this colour itself, or holes would appear in it.
    const QRgb olive = legendTransparentColor().rgb();
    for (int y = 0; y < image.height(); ++y) {
        // The cast holds because the images are made as Format_ARGB32, with one QRgb for each
        // pixel.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] == olive)
                line[x] = qRgba(0, 0, 0, 0);
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace csa

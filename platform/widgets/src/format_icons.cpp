/*
 * Paints the formatting bar's pictures with QPainter and wraps them in a QIcon. formatIcon asks
 * picture for one pixmap per device pixel ratio, picture prepares a transparent canvas, and draw
 * chooses the strokes for the requested kind, with drawLines and drawPage serving the shapes that
 * recur. Coordinates are in grid units throughout, so each shape is described once for both sizes.
 * Every call paints afresh and caches nothing.
 */
#include "format_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace csa {

namespace {

// Pictures are drawn on a 16 × 16 grid, at one and two device pixels per unit.
constexpr int kGrid = 16;
const QColor kInk(0x30, 0x30, 0x30);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kBlade(0x50, 0x70, 0x90);

// The alignment only decides where the short lines start. A length of 8 starts at 2 for left, at
// 14 - 8 = 6 for right and at (16 - 8) / 2 = 4 otherwise, while a length of 12 starts at 2 in all
// three cases.
void drawLines(QPainter& p, Qt::Alignment alignment) {
    const int lengths[] = {12, 8, 12, 8};
    for (int i = 0; i < 4; ++i) {
        const int length = lengths[i];
        const int left = alignment == Qt::AlignLeft    ? 2
                         : alignment == Qt::AlignRight ? 14 - length
                                                       : (kGrid - length) / 2;
        // The half unit centres the one-unit pen on a pixel row at ratio 1, which keeps the lines
        // at 3.5, 6.5, 9.5 and 12.5 sharp under antialiasing.
        p.drawLine(QLineF(left, 3.5 + 3 * i, left + length, 3.5 + 3 * i));
    }
}

void drawPage(QPainter& p, const QRectF& page) {
    p.setBrush(kPaper);
    p.drawRect(page);
    // The lines stop short of the bottom edge: a page from 4.5 to 14.5 gets them at 7.5, 9.5 and
    // 11.5, since 13.5 is no longer below the limit.
    for (qreal y = page.top() + 3; y < page.bottom() - 1; y += 2)
        p.drawLine(QLineF(page.left() + 2, y, page.right() - 2, y));
}

void draw(QPainter& p, FormatIcon kind) {
    p.setPen(QPen(kInk, 1));
    switch (kind) {
    case FormatIcon::Cut:
        p.setPen(QPen(kBlade, 1.5));
        p.drawLine(QLineF(5, 1.5, 10.5, 10));
        p.drawLine(QLineF(11, 1.5, 5.5, 10));
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(2, 10, 4.5, 4.5));
        p.drawEllipse(QRectF(9.5, 10, 4.5, 4.5));
        break;
    case FormatIcon::Copy:
        drawPage(p, QRectF(1.5, 1.5, 8, 10));
        // Painted second, so its paper covers the overlap and this page lies in front.
        drawPage(p, QRectF(6.5, 4.5, 8, 10));
        break;
    case FormatIcon::Paste:
        p.setBrush(QColor(0xc8, 0x9b, 0x5a));
        p.drawRect(QRectF(1.5, 2.5, 10, 12));
        p.setBrush(QColor(0x90, 0x90, 0x90));
        p.drawRect(QRectF(4.5, 1.5, 4, 2.5));
        drawPage(p, QRectF(6.5, 6.5, 8, 8));
        break;
    case FormatIcon::Undo: {
        p.setPen(QPen(kInk, 1.5));
        QPainterPath arc;
        arc.moveTo(4, 6);
        arc.cubicTo(8, 2, 15, 4, 13, 10);
        arc.cubicTo(12, 13, 9, 14, 7, 14);
        p.setBrush(Qt::NoBrush);
        p.drawPath(arc);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF({QPointF(1, 7.5), QPointF(7, 2), QPointF(7.5, 9)}));
        break;
    }
    case FormatIcon::AlignLeft:
        drawLines(p, Qt::AlignLeft);
        break;
    case FormatIcon::AlignCenter:
        drawLines(p, Qt::AlignHCenter);
        break;
    case FormatIcon::AlignRight:
        drawLines(p, Qt::AlignRight);
        break;
    case FormatIcon::Bullets:
        for (int i = 0; i < 3; ++i) {
            p.setBrush(kInk);
            p.drawEllipse(QRectF(2, 2.5 + 4.5 * i, 2.5, 2.5));
            p.drawLine(QLineF(7, 3.75 + 4.5 * i, 14, 3.75 + 4.5 * i));
        }
        break;
    case FormatIcon::FontColor: {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setBold(true);
        font.setPixelSize(12);
        p.setFont(font);
        p.drawText(QRectF(0, -1, kGrid, 12), Qt::AlignCenter, QStringLiteral("A"));
        p.fillRect(QRectF(2, 12, 12, 3), QColor(0xd0, 0x20, 0x20));
        break;
    }
    }
}

QPixmap picture(FormatIcon kind, int ratio) {
    QPixmap pixmap(kGrid * ratio, kGrid * ratio);
    // Must precede the painter: at ratio 2 the 32 × 32 pixmap then still offers a 16 × 16 drawing
    // area.
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's content is undefined until it is filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter, kind);
    return pixmap;
}

} // namespace

QIcon formatIcon(FormatIcon kind) {
    QIcon icon;
    for (const int ratio : {1, 2})
        icon.addPixmap(picture(kind, ratio));
    return icon;
}

} // namespace csa

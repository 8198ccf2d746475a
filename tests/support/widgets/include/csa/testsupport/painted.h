#pragma once

#include <QImage>
#include <QPoint>
#include <QRgb>

class QWidget;

// What a widget painted, read at logical coordinates whatever the screen's scale factor.
class Painted {
public:
    explicit Painted(QWidget* widget);

    // The colour of the logical pixel `at`, read from a device pixel inside it.
    QRgb pixel(QPoint at) const;
    QRgb pixel(int x, int y) const { return pixel(QPoint(x, y)); }

private:
    QImage m_image;
    qreal m_ratio;
};

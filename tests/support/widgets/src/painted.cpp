#include "csa/testsupport/painted.h"

#include <QPixmap>
#include <QWidget>
#include <cmath>

Painted::Painted(QWidget* widget)
    : m_image(widget->grab().toImage())
    , m_ratio(m_image.devicePixelRatio()) {}

QRgb Painted::pixel(QPoint at) const {
    // The first device pixel that lies wholly inside the logical one, else the one under its centre.
    const auto physical = [this](int logical) {
        const int first = int(std::ceil(logical * m_ratio));
        return first + 1 <= (logical + 1) * m_ratio ? first : int(std::floor((logical + 0.5) * m_ratio));
    };
    return m_image.pixel(physical(at.x()), physical(at.y()));
}

#pragma once

#include <QProxyStyle>

namespace csa {

// Fusion, with group boxes drawn the classic way: the frame line runs through the middle of the caption,
// so that controls placed a caption's height below the top of a group sit inside its frame.
class ClassicStyle : public QProxyStyle {
public:
    ClassicStyle();

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override;
};

} // namespace csa

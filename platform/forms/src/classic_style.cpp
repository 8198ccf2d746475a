#include "classic_style.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

namespace csa {

namespace {

constexpr int kCaptionIndent = 8;
constexpr int kCaptionPadding = 2;

const QStyleOptionGroupBox* plainGroup(QStyle::ComplexControl control, const QStyleOptionComplex* option) {
    if (control != QStyle::CC_GroupBox)
        return nullptr;
    const auto* group = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
    return group && !(group->subControls & QStyle::SC_GroupBoxCheckBox) ? group : nullptr;
}

} // namespace

ClassicStyle::ClassicStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

QRect ClassicStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                   const QWidget* widget) const {
    const QStyleOptionGroupBox* group = plainGroup(control, option);
    if (!group)
        return QProxyStyle::subControlRect(control, option, part, widget);
    const int captionHeight = group->fontMetrics.height();
    const QRect& all = group->rect;
    switch (part) {
    case SC_GroupBoxFrame:
        return all.adjusted(0, captionHeight / 2, 0, 0);
    case SC_GroupBoxContents:
        return all.adjusted(kCaptionPadding, captionHeight + kCaptionPadding, -kCaptionPadding,
                            -kCaptionPadding);
    case SC_GroupBoxLabel: {
        const int width = group->fontMetrics.horizontalAdvance(group->text) + 2 * kCaptionPadding;
        const QRect caption(all.left() + kCaptionIndent, all.top(), width, captionHeight);
        return visualRect(group->direction, all, caption);
    }
    default:
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
}

void ClassicStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                      QPainter* painter, const QWidget* widget) const {
    const QStyleOptionGroupBox* group = plainGroup(control, option);
    if (!group) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect caption = subControlRect(control, option, SC_GroupBoxLabel, widget);
    if (group->subControls & SC_GroupBoxFrame) {
        QStyleOptionFrame frame;
        frame.QStyleOption::operator=(*group);
        frame.features = group->features;
        frame.lineWidth = group->lineWidth;
        frame.midLineWidth = group->midLineWidth;
        frame.rect = subControlRect(control, option, SC_GroupBoxFrame, widget);
        painter->save();
        QRegion outside(group->rect);
        if (!group->text.isEmpty())
            outside -= caption;
        painter->setClipRegion(outside);
        drawPrimitive(PE_FrameGroupBox, &frame, painter, widget);
        painter->restore();
    }
    if ((group->subControls & SC_GroupBoxLabel) && !group->text.isEmpty())
        drawItemText(painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, group->palette,
                     group->state & State_Enabled, group->text, QPalette::WindowText);
}

} // namespace csa

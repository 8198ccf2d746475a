/*
 * Draws group boxes without a check box as a thin rounded frame with the caption set into its top
 * line, and leaves everything else to Fusion. subControlRect() works out the geometry and
 * drawComplexControl() paints from those same rectangles, so layout and drawing agree.
 */
#include "classic_style.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

namespace csa {

namespace {

constexpr int kCaptionIndent = 8;
constexpr int kCaptionPadding = 2;
constexpr int kFrameDarkness = 130; // the frame line against the window colour, in percent
constexpr qreal kFrameRadius = 2;

// Returns the option only for a group box without a check box; nullptr tells both overrides to
// hand the call to the base style.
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
        // The frame starts halfway down the caption so that its top line runs through the middle
        // of the text: a 14-pixel caption puts it 7 pixels down.
        return all.adjusted(0, captionHeight / 2, 0, 0);
    case SC_GroupBoxContents:
        // Contents begin below the whole caption, not at the frame line, so they cannot overlap
        // the text.
        return all.adjusted(kCaptionPadding, captionHeight + kCaptionPadding, -kCaptionPadding,
                            -kCaptionPadding);
    case SC_GroupBoxLabel: {
        const int width = group->fontMetrics.horizontalAdvance(group->text) + 2 * kCaptionPadding;
        const QRect caption(all.left() + kCaptionIndent, all.top(), width, captionHeight);
        // Mirrors the caption to the right-hand side in right-to-left layouts.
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
    // The half-pixel inset centres the one-pixel line on whole pixels, which keeps its straight
    // edges sharp under antialiasing.
    if (group->subControls & SC_GroupBoxFrame) {
        // Drawn here: Fusion's own group frame leaves room for a caption above it.
        const QRectF frame =
            QRectF(subControlRect(control, option, SC_GroupBoxFrame, widget)).adjusted(0.5, 0.5, -0.5, -0.5);
        painter->save();
        QRegion outside(group->rect);
        // Cutting the caption's rectangle out of the clip leaves the gap in the frame line, so no
        // background has to be painted behind the text. Without a caption the line stays unbroken.
        if (!group->text.isEmpty())
            outside -= caption;
        painter->setClipRegion(outside);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(group->palette.color(QPalette::Window).darker(kFrameDarkness));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(frame, kFrameRadius, kFrameRadius);
        painter->restore();
    }
    if ((group->subControls & SC_GroupBoxLabel) && !group->text.isEmpty())
        drawItemText(painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, group->palette,
                     group->state & State_Enabled, group->text, QPalette::WindowText);
}

} // namespace csa

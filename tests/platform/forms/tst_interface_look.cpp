/*
 * Checks the appearance of the running application: its font, scale, disabled colours, dialog
 * language, icon sizes and group box frames. The tests read what the application, its palettes and
 * its style report, and no window is shown. Readability is measured as a contrast ratio, computed
 * by the two helpers from relative luminance.
 */
#include "csa/forms/box_color.h"
#include "csa/widgets/classic_pixels.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionGroupBox>
#include <QTest>
#include <cmath>

using namespace csa;

namespace {

// Relative luminance from 0 for black to 1 for white. Each channel is first converted from its
// sRGB encoding to linear light, then weighted; the weights add up to 1, with green counting most.
double luminance(const QColor& colour) {
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// The order of the colours doesn't matter. Equal colours give 1, and black on white gives 1.05 /
// 0.05 = 21.
double contrast(const QColor& a, const QColor& b) {
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

} // namespace

// The look the programs give themselves, whatever the machine's desktop settings.
class TestInterfaceLook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void interfaceFontIsTheChosenFace() {
        // QFontInfo reports the font really used, so a substituted face fails here even if the
        // requested name is right.
        const QFontInfo shown(QApplication::font());
        QCOMPARE(shown.family(), interfaceFont().family());
        QCOMPARE(shown.pixelSize(), 11);
        QVERIFY(classicScale() > 0.8 && classicScale() < 1.5);
    }

    // A disabled box on the button face reads dark grey, at a contrast of at least 4.5:1.
    void disabledTextIsReadable() {
        QLineEdit box(QStringLiteral("0000000019"));
        setBoxColor(&box, buttonFaceColor());
        box.setEnabled(false);
        // The Disabled group is named explicitly, since the active colours say nothing about how a
        // disabled box reads.
        const QColor text = box.palette().color(QPalette::Disabled, QPalette::Text);
        const QColor face = box.palette().color(QPalette::Disabled, QPalette::Base);
        QVERIFY2(contrast(text, face) >= 4.5, qPrintable(QString::number(contrast(text, face))));
        QLabel label(QStringLiteral("Entrada"));
        label.setEnabled(false);
        const QColor caption = label.palette().color(QPalette::Disabled, QPalette::WindowText);
        QVERIFY(contrast(caption, label.palette().color(QPalette::Disabled, QPalette::Window)) >= 4.5);
    }

    void qtDialogsSpeakPortuguese() {
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
        QColorDialog colours;
        const QList<QPushButton*> pushButtons = colours.findChildren<QPushButton*>();
        QVERIFY(std::any_of(pushButtons.cbegin(), pushButtons.cend(), [](const QPushButton* button) {
            // The button text may hold an ampersand marking its shortcut key, which is removed
            // before comparing.
            return button->text().remove(QLatin1Char('&')) == QStringLiteral("Cancelar");
        }));
    }

    void programHasItsIcon() {
        const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
        for (const int size : {16, 32, 48, 256})
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
    }

    // A group's frame runs through the middle of its caption, so a control a caption's height below the
    // top sits inside the frame.
    void groupFrameRunsThroughItsCaption() {
        QGroupBox group(QStringLiteral("Horário de Serviço"));
        group.resize(px(QSize(344, 132)));
        QStyleOptionGroupBox option;
        // initFrom copies only what any widget has, such as size, state and font metrics. The
        // title and the wanted parts must be filled in by hand before the style can place the
        // caption.
        option.initFrom(&group);
        option.text = group.title();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect frame =
            group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, &group);
        const QRect caption =
            group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
        QVERIFY(caption.top() < frame.top() && frame.top() < caption.bottom());
        // The frame line must lie above 13 scaled units, so a control placed that far down starts
        // below it.
        QVERIFY(frame.top() < px(13));
    }
};

QTEST_MAIN(TestInterfaceLook)
#include "tst_interface_look.moc"

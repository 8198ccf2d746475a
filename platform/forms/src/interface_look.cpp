// The look every program with the screens' windows gets when its application object is built: the classic
// style (Fusion with classic group boxes) with readable disabled text, the interface font, the program's
// icon, the pt_BR locale and Qt's own dialogs in Portuguese. Nothing here follows the machine's desktop
// settings.

#include "classic_style.h"
#include "csa/widgets/classic_pixels.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QTranslator>

namespace csa {

namespace {

// Dark grey: readable on the button face of disabled boxes (contrast above 5:1).
const QColor kDisabledText(0x60, 0x60, 0x60);

void installQtTranslations() {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

QIcon applicationIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/csa/icons/csa-%1.png").arg(size));
    return icon;
}

QPalette interfacePalette() {
    QPalette palette = QApplication::style()->standardPalette();
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, kDisabledText);
    return palette;
}

void applyInterfaceLook() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication::setStyle(new ClassicStyle);
    QApplication::setPalette(interfacePalette());
    QApplication::setFont(interfaceFont());
    QApplication::setWindowIcon(applicationIcon());
    installQtTranslations();
}

Q_COREAPP_STARTUP_FUNCTION(applyInterfaceLook)

} // namespace

} // namespace csa

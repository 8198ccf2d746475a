#include "csa/forms/interface_look.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

namespace csa {

namespace {

constexpr int kInterfacePixelSize = 11;

void installQtTranslations() {
    static QTranslator* installed = nullptr;
    if (installed)
        return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator);
        installed = translator;
    } else {
        delete translator;
    }
}

QPalette interfacePalette() {
    QPalette palette = QApplication::style()->standardPalette();
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledTextColor());
    return palette;
}

void applyAtStartUp() {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        applyInterfaceLook();
}

} // namespace

QFont interfaceFont() {
    const QString chosen = qEnvironmentVariable("CSA_INTERFACE_FONT");
    QFont font(chosen.isEmpty() ? QStringLiteral("Liberation Sans") : chosen);
    font.setPixelSize(kInterfacePixelSize);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QColor disabledTextColor() {
    return QColor(0x60, 0x60, 0x60);
}

void applyInterfaceLook() {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(interfacePalette());
    QApplication::setFont(interfaceFont());
    installQtTranslations();
}

namespace {
Q_COREAPP_STARTUP_FUNCTION(applyAtStartUp)
} // namespace

} // namespace csa

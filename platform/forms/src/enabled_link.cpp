/*
 * Copies an action's enabled state to a widget, then follows its later changes.
 */
#include "csa/forms/enabled_link.h"

#include <QAction>
#include <QWidget>

namespace csa {

void linkEnabled(QAction* entry, QWidget* button) {
    button->setEnabled(entry->isEnabled());
    QObject::connect(entry, &QAction::enabledChanged, button, &QWidget::setEnabled);
}

} // namespace csa

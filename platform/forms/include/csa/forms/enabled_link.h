#pragma once

class QAction;
class QWidget;

namespace csa {

// The button of a command follows the enabled state of its menu entry: it takes it now and again on
// every change, so the rules of a window set the menu entry alone.
void linkEnabled(QAction* entry, QWidget* button);

} // namespace csa

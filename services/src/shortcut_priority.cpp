#include "shortcut_priority.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace csa {

ShortcutPriority::ShortcutPriority(QWidget* window, QList<QAction*> commands)
    : QObject(window)
    , m_window(window)
    , m_commands(std::move(commands)) {
    qApp->installEventFilter(this);
}

// A box claims a key by accepting its shortcut override; not letting it see the override for a
// command's key leaves the key to the command.
bool ShortcutPriority::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !m_window->isAncestorOf(widget))
        return false;
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    for (const QAction* command : m_commands) {
        if (command->isEnabled() && command->shortcut() == pressed) {
            event->ignore();
            return true;
        }
    }
    return false;
}

} // namespace csa

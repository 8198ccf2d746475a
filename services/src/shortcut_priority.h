#pragma once

#include <QList>
#include <QObject>

class QAction;
class QWidget;

namespace csa {

// Gives a window's commands their shortcuts while the focus is in one of the window's boxes that would
// take the key for itself (Ctrl+A selects all in a line edit or a text box). A command that is disabled
// leaves the key to the box. Lives as a child of the window.
class ShortcutPriority : public QObject {
public:
    ShortcutPriority(QWidget* window, QList<QAction*> commands);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    QList<QAction*> m_commands;
};

} // namespace csa

#pragma once

#include <QLineEdit>

class QFocusEvent;

namespace csa {

// A line edit with the classic exit event: exited() when the focus moves on to another control. Merely
// deactivating the window, or opening a popup or a message over it, does not leave the control.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

Q_SIGNALS:
    void exited();

protected:
    void focusOutEvent(QFocusEvent* event) override;
};

// True when a focus-out moves the focus on to another control (see TEdit).
bool leavesControl(const QFocusEvent* event);

} // namespace csa

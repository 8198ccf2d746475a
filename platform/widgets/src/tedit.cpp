/*
 * A line edit that emits exited, through guard, when it loses focus, except when the window is
 * merely deactivated or a popup opens.
 */
#include "csa/widgets/tedit.h"

#include "csa/lib/guard.h"

#include <QFocusEvent>

namespace csa {

bool leavesControl(const QFocusEvent* event) {
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

TEdit::TEdit(QWidget* parent)
    : QLineEdit(parent) {}

void TEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (leavesControl(event))
        guard([this] { Q_EMIT exited(); });
}

} // namespace csa

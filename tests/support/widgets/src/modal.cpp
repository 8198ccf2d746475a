/*
 * Drives modal windows from a single-shot timer, which still fires while exec() blocks its caller
 * because exec() runs an event loop of its own. Each look that finds no modal window sets the next
 * timer, until the attempts run out.
 */
#include "csa/testsupport/modal.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace {

constexpr int kRetryMs = 10;
constexpr int kMostNestedModals = 16;

// Closing the active modal window uncovers the one beneath it; the bound ends the loop if a window
// refuses to close.
void closeEveryModal() {
    for (int closed = 0; closed < kMostNestedModals; ++closed) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
}

} // namespace

// With attempts = 2 it looks three times, about 10 ms apart, and fails at the third. Destroying
// `context` cancels the pending look.
void whenModal(QObject* context, std::function<void(QWidget* modal)> act, int attempts) {
    QTimer::singleShot(kRetryMs, context, [context, act = std::move(act), attempts]() mutable {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            act(modal);
            if (QTest::currentTestFailed())
                closeEveryModal();
        } else if (attempts > 0) {
            whenModal(context, std::move(act), attempts - 1);
        } else {
            QTest::qFail("no modal window opened", __FILE__, __LINE__);
        }
    });
}

bool noWindowLeftOpen() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::none_of(windows.cbegin(), windows.cend(),
                        [](QWidget* window) { return window->isVisible(); });
}

#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <functional>

// Runs `act` on the next modal window as soon as it is open (the way a user answers a dialog), so that a
// test can drive a dialog whose exec() blocks the test's own call.
inline void whenModal(QObject* context, std::function<void(QWidget* modal)> act, int attempts = 200) {
    QTimer::singleShot(10, context, [context, act = std::move(act), attempts]() mutable {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            act(modal);
        } else if (attempts > 0) {
            whenModal(context, std::move(act), attempts - 1);
        }
    });
}

// True when no top-level window is left visible.
inline bool noWindowLeftOpen() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::none_of(windows.cbegin(), windows.cend(),
                        [](QWidget* window) { return window->isVisible(); });
}

#pragma once

#include <QtGlobal>
#include <functional>

class QObject;
class QWidget;

// Runs `act` on the next modal window as soon as it is open (the way a user answers a dialog), so that a
// test can drive a dialog whose exec() blocks the test's own call. When a check inside `act` fails, every
// modal window is closed, so that exec() returns and the test ends at once; when no modal window opens
// within the attempts, the test fails.
void whenModal(QObject* context, std::function<void(QWidget* modal)> act, int attempts = 200);

// True when no top-level window is left visible.
bool noWindowLeftOpen();

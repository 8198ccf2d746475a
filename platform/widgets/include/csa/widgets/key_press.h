#pragma once

#include <QChar>
#include <QObject>
#include <functional>
#include <memory>

class QKeyEvent;

namespace csa {

// A window's key-press handler for a control: sees the character of a key before the control handles
// it, and may replace it or clear it (QChar()) to drop the key. Throwing drops the key too: csa::Abort
// silently, any other error after it was shown.
using KeyPressHook = std::function<void(QObject* sender, QChar& key)>;

// The key as the handler sees it: the first character the key types, QChar() for keys that type none.
QChar keyCharacter(const QKeyEvent* event);

// True for a key that changes the text of an edit: a typed character, Backspace, Delete, cut, paste,
// undo or redo.
bool changesText(const QKeyEvent* event);

// Runs the hook on a character key. Returns false when the key is dropped. When the hook replaced the
// character, `replacement` receives the event to hand on instead.
bool runKeyPressHook(const KeyPressHook& hook, QObject* sender, const QKeyEvent* event,
                     std::unique_ptr<QKeyEvent>& replacement);

} // namespace csa

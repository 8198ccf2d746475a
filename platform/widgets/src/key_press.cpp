/*
 * Classifies key events and runs the window's key hook on them. runKeyPressHook returns whether
 * the key may go on, and fills replacement only when the hook changed the character.
 */
#include "csa/widgets/key_press.h"

#include "csa/lib/guard.h"

#include <QKeyEvent>
#include <QKeySequence>

namespace csa {

QChar keyCharacter(const QKeyEvent* event) {
    const QString text = event->text();
    return text.isEmpty() ? QChar() : text.front();
}

bool changesText(const QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    for (const auto key : {QKeySequence::Cut, QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo,
                           QKeySequence::DeleteEndOfWord, QKeySequence::DeleteStartOfWord})
        if (event->matches(key))
            return true;
    const QChar typed = keyCharacter(event);
    // Control combinations count only through the sequences above, so Ctrl+C is not a change.
    return typed.isPrint() && !(event->modifiers() & Qt::ControlModifier);
}

bool runKeyPressHook(const KeyPressHook& hook, QObject* sender, const QKeyEvent* event,
                     std::unique_ptr<QKeyEvent>& replacement) {
    const QChar typed = keyCharacter(event);
    if (!hook || typed.isNull())
        return true;
    QChar key = typed;
    bool handled = false;
    guard([&] {
        hook(sender, key);
        handled = true;
    });
    // handled stays false when the hook throws, so a failing hook drops the key just as one that
    // clears the character does.
    if (!handled || key.isNull())
        return false;
    // If the hook turns a into A, the new event carries the text A but keeps the original key code
    // and modifiers.
    if (key != typed)
        replacement = std::make_unique<QKeyEvent>(event->type(), event->key(), event->modifiers(),
                                                  QString(key), event->isAutoRepeat(), event->count());
    return true;
}

} // namespace csa

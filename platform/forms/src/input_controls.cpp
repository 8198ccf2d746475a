/*
 * Decides for each registered control whether the user may type in it, from the control's rule and
 * the state of a record set. Calling apply with a state stores it and goes through the entries;
 * add and setInputColor use the stored state to bring a single entry up to date at once. A control
 * that takes no input is disabled, and a box also becomes read-only and gets the button face
 * colour.
 */
#include "csa/forms/input_controls.h"

#include "csa/forms/box_color.h"

#include <QAbstractSpinBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

namespace csa {

namespace {

// Sets the read-only flag of a box; false for a control that is no box.
bool setReadOnly(QWidget* control, bool readOnly) {
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        edit->setReadOnly(readOnly);
    else if (auto* text = qobject_cast<QTextEdit*>(control))
        text->setReadOnly(readOnly);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        plain->setReadOnly(readOnly);
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(control))
        spin->setReadOnly(readOnly);
    else
        return false;
    return true;
}

} // namespace

bool takesInput(InputRule rule, RecordSet::State state) {
    switch (rule) {
    case InputRule::InsertOnly:
        return state == RecordSet::State::Insert;
    case InputRule::EditAndInsert:
        return state == RecordSet::State::Edit || state == RecordSet::State::Insert;
    case InputRule::DisplayOnly:
        return false;
    }
    return false;
}

void InputControls::add(QWidget* control, InputRule rule) {
    // A second add for the same control changes its rule in place and keeps the input colour set
    // before, so a control has at most one entry.
    if (Entry* known = find(control)) {
        known->rule = rule;
        apply(*known);
        return;
    }
    if (rule == InputRule::DisplayOnly)
        control->setFocusPolicy(Qt::NoFocus);
    m_entries.append({control, rule, normalWindowColor()});
    apply(m_entries.last());
}

bool InputControls::contains(const QWidget* control) const {
    return find(control) != nullptr;
}

InputRule InputControls::rule(const QWidget* control) const {
    const Entry* entry = find(control);
    return entry ? entry->rule : InputRule::DisplayOnly;
}

void InputControls::setInputColor(QWidget* control, const QColor& color) {
    if (Entry* entry = find(control)) {
        entry->inputColor = color;
        apply(*entry);
    }
}

QColor InputControls::inputColor(const QWidget* control) const {
    const Entry* entry = find(control);
    return entry ? entry->inputColor : normalWindowColor();
}

void InputControls::apply(RecordSet::State state) {
    m_state = state;
    // Controls deleted since the last call leave null pointers behind; their entries are dropped
    // before the loop.
    m_entries.removeIf([](const Entry& entry) { return entry.control.isNull(); });
    for (const Entry& entry : std::as_const(m_entries))
        apply(entry);
}

void InputControls::apply(const Entry& entry) const {
    QWidget* control = entry.control;
    if (!control)
        return;
    // An InsertOnly box in the Edit state gives false here: disabled, read-only, button face. In
    // Insert it is enabled and shows its own input colour.
    const bool takes = takesInput(entry.rule, m_state);
    control->setEnabled(takes);
    // For a combo box or check box setReadOnly answers false, so these are only enabled or
    // disabled and keep their colours.
    if (setReadOnly(control, !takes))
        setBoxColor(control, takes ? entry.inputColor : buttonFaceColor());
}

InputControls::Entry* InputControls::find(const QWidget* control) {
    const auto it = std::find_if(m_entries.begin(), m_entries.end(),
                                 [control](const Entry& entry) { return entry.control == control; });
    return it == m_entries.end() ? nullptr : &*it;
}

const InputControls::Entry* InputControls::find(const QWidget* control) const {
    return const_cast<InputControls*>(this)->find(control);
}

} // namespace csa

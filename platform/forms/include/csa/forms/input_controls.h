#pragma once

#include "csa/data/recordset.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace csa {

// When a control of a maintenance window takes input, by the state of the window's record.
enum class InputRule {
    InsertOnly,    // only while a new record is being inserted
    EditAndInsert, // while the record is edited or inserted
    DisplayOnly,   // never; not a tab stop either
};

bool takesInput(InputRule rule, RecordSet::State state);

// The registry through which a maintenance window opens its controls for input. Each control is
// registered with its rule; apply() then enables the controls that take input in the given state and
// disables the others, switches the boxes' read-only flag the same way, and paints each box in its input
// colour while it takes input and in the button-face colour while it does not. Buttons are only enabled
// or disabled. Registering a control applies the current state to it at once.
class InputControls {
public:
    void add(QWidget* control, InputRule rule);
    bool contains(const QWidget* control) const;
    InputRule rule(const QWidget* control) const; // DisplayOnly for a control not registered

    // The colour a registered box shows while it takes input (normalWindowColor() unless set): screens
    // use it to highlight boxes. Shown at once when the box takes input now.
    void setInputColor(QWidget* control, const QColor& color);
    QColor inputColor(const QWidget* control) const;

    void apply(RecordSet::State state);
    RecordSet::State state() const { return m_state; }

private:
    struct Entry {
        QPointer<QWidget> control;
        InputRule rule;
        QColor inputColor;
    };

    Entry* find(const QWidget* control);
    const Entry* find(const QWidget* control) const;
    void apply(const Entry& entry) const;

    QList<Entry> m_entries;
    RecordSet::State m_state = RecordSet::State::Inactive;
};

} // namespace csa

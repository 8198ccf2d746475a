/*
 * Keeps one control and one field of a record set in step. Signals of the set lead to refresh(),
 * which shows the field; a change by the user passes through requestEdit() and marks the text as
 * modified; commit() stores it when the control is left or the set posts. m_modified tells that a
 * text still waits to be stored, m_showing that a change comes from refresh() and not from the
 * user.
 */
#include "field_link.h"

#include "csa/lib/guard.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tedit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QWidget>

namespace csa {

FieldLink::FieldLink(QWidget* control, Client client)
    : QObject(control)
    , m_control(control)
    , m_client(std::move(client)) {
    m_control->installEventFilter(this);
}

bool FieldLink::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_control && event->type() == QEvent::FocusIn)
        enter();
    else if (watched == m_control && event->type() == QEvent::FocusOut)
        leave(static_cast<QFocusEvent*>(event));
    return QObject::eventFilter(watched, event);
}

void FieldLink::enter() {
    // A text not yet stored survives a return of the focus, for instance after a popup; refresh()
    // would replace it.
    if (!m_modified)
        refresh();
}

void FieldLink::leave(const QFocusEvent* event) {
    if (!leavesControl(event))
        return;
    bool stored = false;
    guard([&] {
        commit();
        stored = true;
    });
    // When commit() throws, the flag stays false: the refused text remains in the control, still
    // marked as modified, and exited() is not emitted.
    if (!stored)
        return;
    refresh();
    guard([this] { Q_EMIT exited(); });
}

void FieldLink::setDataSource(TDataSource* dataSource) {
    if (dataSource == m_dataSource)
        return;
    if (m_dataSource)
        disconnect(m_dataSource, nullptr, this, nullptr);
    m_dataSource = dataSource;
    if (m_dataSource) {
        connect(m_dataSource, &TDataSource::dataSetChanged, this, &FieldLink::bind);
        connect(m_dataSource, &QObject::destroyed, this, &FieldLink::bind);
    }
    bind();
}

void FieldLink::setDataField(const QString& name) {
    m_dataField = name;
    bind();
}

void FieldLink::bind() {
    // Drops every connection to the former set first, so binding again to the same set, as a new
    // field name does, does not connect twice.
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = m_dataSource ? m_dataSource->dataSet() : nullptr;
    m_modified = false;
    if (m_dataSet) {
        RecordSet* set = m_dataSet;
        connect(set, &RecordSet::currentChanged, this, &FieldLink::refresh);
        connect(set, &RecordSet::rowsReset, this, &FieldLink::refresh);
        // Leaving the edit state (post, cancel, close) drops a text that never reached the field.
        connect(set, &RecordSet::stateChanged, this, [this](RecordSet::State state) {
            if (!isEditing(state))
                refresh();
        });
        connect(set, &RecordSet::fieldChanged, this, &FieldLink::onFieldSignal);
        connect(set, &RecordSet::editMaskChanged, this, [this](int fieldIndex) {
            // The control adapts to the new mask before onFieldSignal() shows the text again.
            if (fieldIndex == field().index() && m_client.bindingChanged)
                m_client.bindingChanged();
            onFieldSignal(fieldIndex);
        });
        connect(set, &RecordSet::focusRequested, this, [this](int fieldIndex) {
            if (fieldIndex == field().index())
                m_control->setFocus();
        });
        // A post first takes the text still being typed; a failure to store it aborts the post.
        connect(set, &RecordSet::updatingRecord, this, &FieldLink::commit);
    }
    if (m_client.bindingChanged)
        m_client.bindingChanged();
    refresh();
}

Field FieldLink::field() const {
    if (!m_dataSet)
        return {};
    const int index = m_dataSet->fieldIndex(m_dataField);
    return index < 0 ? Field() : m_dataSet->field(index);
}

QString FieldLink::textToShow(const Field* field) const {
    if (!field)
        return {};
    return m_control->hasFocus() ? field->editText() : field->displayText();
}

// An empty set still counts as having a row during an insert, so the first record can be typed in.
bool FieldLink::hasRow() const {
    return m_dataSet && m_dataSet->isActive() && (!m_dataSet->isEmpty() || isEditing(m_dataSet->state()));
}

void FieldLink::onFieldSignal(int fieldIndex) {
    if (fieldIndex == field().index())
        refresh();
}

void FieldLink::refresh() {
    // While the set has its controls disabled nothing is shown, and a waiting text stays marked as
    // modified.
    if (m_dataSet && m_dataSet->controlsDisabled())
        return;
    // Showing a text makes the control report a change; the flag lets userChanged() ignore it and
    // is put back even if show() throws.
    const QScopedValueRollback<bool> showing(m_showing, true);
    m_modified = false;
    const Field shown = field();
    m_client.show(shown.isValid() && hasRow() ? &shown : nullptr);
}

bool FieldLink::requestEdit() {
    const Field bound = field();
    if (!m_dataSource || !bound.isValid() || bound.def().readOnly || !hasRow())
        return false;
    if (isEditing(m_dataSet->state()))
        return true;
    if (!m_dataSource->autoEdit())
        return false;
    guard([this] { m_dataSource->edit(); });
    // The state decides, not the return of edit(): a refusal leaves the set browsing, and the set
    // may be gone by now.
    return m_dataSet && isEditing(m_dataSet->state());
}

void FieldLink::handleKey(QKeyEvent* event, bool controlReadOnly,
                          const std::function<void(QKeyEvent*)>& handOn) {
    std::unique_ptr<QKeyEvent> replacement;
    // The hook runs first, even for a read-only control. Only a key that would change the text
    // asks for the edit state; moving the cursor does not.
    if (!runKeyPressHook(keyPress, m_control, event, replacement) ||
        (!controlReadOnly && changesText(event) && !requestEdit())) {
        // Accepted so that a dropped key does not travel on to the parent widget.
        event->accept();
        return;
    }
    handOn(replacement ? replacement.get() : event);
}

void FieldLink::userChanged() {
    if (m_showing)
        return;
    if (requestEdit())
        m_modified = true;
    else
        refresh();
}

void FieldLink::commit() {
    if (!m_modified || !m_dataSet || !isEditing(m_dataSet->state()))
        return;
    Field bound = field();
    if (!bound.isValid())
        return;
    // Cleared before storing, so a post started from within store() finds nothing waiting and does
    // not store the text twice.
    m_modified = false;
    try {
        m_client.store(bound);
    } catch (...) {
        // A refused text counts as waiting again, so the next exit or post retries it; rethrowing
        // lets leave() or the post stop.
        m_modified = true;
        throw;
    }
}

} // namespace csa

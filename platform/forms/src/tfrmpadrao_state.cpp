/*
 * Keeps the form's controls in step with its record set and handles closing and activation. State
 * changes and row signals both lead to applyStateControls, which recomputes the enabled flags from
 * scratch, so the order of signals does not matter.
 */
#include "csa/forms/page_control.h"
#include "csa/forms/tfrmpadrao.h"
#include "csa/widgets/tdatasource.h"

#include <QCloseEvent>
#include <QMdiSubWindow>

namespace csa {

void TfrmPadrao::dtsPadraoStateChange() {
    m_inputs.apply(dtsPadrao->state());
    applyStateControls();
}

void TfrmPadrao::followDataSet() {
    // Dropping the old connections first keeps a repeated call from connecting the same set twice.
    if (m_followedSet)
        disconnect(m_followedSet, nullptr, this, nullptr);
    m_followedSet = dataSet();
    if (RecordSet* set = m_followedSet) {
        connect(set, &RecordSet::rowsReset, this, &TfrmPadrao::applyStateControls);
        connect(set, &RecordSet::rowInserted, this, &TfrmPadrao::applyStateControls);
        connect(set, &RecordSet::rowRemoved, this, &TfrmPadrao::applyStateControls);
    }
    applyStateControls();
}

void TfrmPadrao::applyStateControls() {
    const RecordSet* set = dataSet();
    const bool listed = set && !set->isEmpty();
    const bool browse = dtsPadrao->state() == RecordSet::State::Browse;
    mnuFormulario->setEnabled(listed);
    dbnPadrao->setEnabled(browse && listed);
    // Depends on the state alone: browsing an empty set leaves insertion enabled while the
    // navigator and mnuFormulario are off.
    mnuIncluir->setEnabled(browse);
    mnuImprimir->setEnabled(browse);
}

void TfrmPadrao::checkActivePageEntry() {
    for (auto it = m_pageEntries.cbegin(); it != m_pageEntries.cend(); ++it)
        it.value()->setChecked(it.key() == pgcPadrao->activePage());
}

void TfrmPadrao::FormClose(CloseAction& action) {
    action = CloseAction::Free;
}

void TfrmPadrao::closeEvent(QCloseEvent* event) {
    // Starts as false and is set only after FormCloseQuery returns, so an exception swallowed by
    // guard keeps the form open.
    bool canClose = false;
    guard([&] {
        bool answer = true;
        FormCloseQuery(answer);
        canClose = answer;
    });
    if (!canClose) {
        event->ignore();
        return;
    }
    CloseAction action = CloseAction::Free;
    guard([&] { FormClose(action); });
    event->accept();
    // Deletion waits for the event loop, because this object is still handling its own close
    // event.
    if (action == CloseAction::Free)
        deleteLater();
}

bool TfrmPadrao::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange)
        followFrameActivation();
    else if (event->type() == QEvent::WindowActivate && isWindow())
        guard([this] { FormActivate(); });
    return QWidget::event(event);
}

// Inside the host's frame the window is activated through its sub-window.
void TfrmPadrao::followFrameActivation() {
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    // ParentChange can arrive again with the same frame; a second connection would run
    // FormActivate twice per activation.
    if (!frame || frame == m_activationFrame)
        return;
    m_activationFrame = frame;
    connect(frame, &QMdiSubWindow::aboutToActivate, this, [this] { guard([this] { FormActivate(); }); });
}

} // namespace csa

/*
 * Runs the form's record commands: a button and its menu entry share one click handler, and
 * insert, confirm and cancel go through step methods on the record set behind dtsPadrao. That set
 * is looked up afresh for each command and checked for null before use.
 */
#include "csa/forms/page_control.h"
#include "csa/forms/tfrmpadrao.h"
#include "csa/widgets/tdatasource.h"

#include <QToolButton>

namespace csa {

void TfrmPadrao::connectBaseCommands() {
    connectCommand(sbtIncluir, mnuIncluir, &TfrmPadrao::sbtIncluirClick);
    connectCommand(sbtAlterar, mnuAlterar, &TfrmPadrao::sbtAlterarClick);
    connectCommand(sbtExcluir, mnuExcluir, &TfrmPadrao::sbtExcluirClick);
    connectCommand(sbtConfirmar, mnuConfirmar, &TfrmPadrao::sbtConfirmarClick);
    connectCommand(sbtCancelar, mnuCancelar, &TfrmPadrao::sbtCancelarClick);
    connectCommand(sbtVerificar, mnuVerificar, &TfrmPadrao::sbtVerificarClick);
    connectCommand(sbtImprimir, mnuImprimir, &TfrmPadrao::sbtImprimirClick);
}

RecordSet* TfrmPadrao::dataSet() const {
    return dtsPadrao->dataSet();
}

void TfrmPadrao::sbtIncluirClick() {
    insertStep();
}

void TfrmPadrao::sbtAlterarClick() {
    RecordSet* set = dataSet();
    if (!set || set->isEmpty())
        return;
    dtsPadrao->edit();
    pgcPadrao->setActivePage(tshFormulario);
}

void TfrmPadrao::sbtConfirmarClick() {
    confirmStep();
}

void TfrmPadrao::sbtCancelarClick() {
    cancelStep();
}

void TfrmPadrao::insertStep() {
    RecordSet* set = dataSet();
    // Unlike editing, which needs a row, inserting accepts an empty set, so the first record can
    // be added.
    if (!set || !set->isActive())
        return;
    set->insert();
    pgcPadrao->setActivePage(tshFormulario);
    // The focus chain is a ring through the whole window: the walk ends on coming back to the
    // page, and isAncestorOf skips widgets outside it.
    for (QWidget* control = tshFormulario->nextInFocusChain(); control != tshFormulario;
         control = control->nextInFocusChain()) {
        if (tshFormulario->isAncestorOf(control) && m_inputs.contains(control) && control->isEnabled() &&
            (control->focusPolicy() & Qt::TabFocus)) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TfrmPadrao::confirmStep() {
    if (RecordSet* set = dataSet(); set && isEditing(set->state()))
        set->post();
}

void TfrmPadrao::cancelStep() {
    if (RecordSet* set = dataSet(); set && isEditing(set->state()))
        set->cancel();
}

void TfrmPadrao::showPageFromMenu(QWidget* page) {
    checkActivePageEntry(); // triggering a checkable entry toggled its mark
    // leaveActivePage() can veto the move, so it is asked last and only when the page would really
    // change.
    if (!pgcPadrao->isPageEnabled(page) || (page != pgcPadrao->activePage() && !pgcPadrao->leaveActivePage()))
        return;
    pgcPadrao->setActivePage(page);
    pgcPadraoChange();
}

} // namespace csa

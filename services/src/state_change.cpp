#include "csa/forms/page_control.h"
#include "csa/module/module_state.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdbedit.h"
#include "switch_off.h"

#include <QToolButton>
#include <utility>

namespace csa {

// Commands, menu entries and pages by the record state S of dtsPadrao and the page on screen; then the
// page the state calls for, and the description read when an edit begins.
void TfrmContServAss::dtsPadraoStateChange() {
    TfrmPadrao::dtsPadraoStateChange();
    using State = RecordSet::State;
    const State state = dtsPadrao->state();
    const bool browse = state == State::Browse;
    const bool editing = isEditing(state);
    const bool listed = !cdsServPres->isEmpty();
    QWidget* shown = pgcPadrao->activePage();
    const bool listShown = shown == tshFolhaDados;

    mnuCancelar->setEnabled(editing);
    mnuConfirmar->setEnabled(editing);
    mnuAlterar->setEnabled(browse && listed && listShown && abertoParaAuditoria());
    mnuExcluir->setEnabled(browse && listed);
    mnuVerificar->setEnabled(browse && listed);
    mnuHistorico->setEnabled(browse && listed);
    mnuExportar->setEnabled(browse && listed);
    sbtFiltrar->setEnabled(browse);
    mnuFiltrar->setEnabled(browse); // Ctrl+L in an edit would close the set and drop the edit
    mnuAtividades->setEnabled(!editing);
    habilitaConfirmarCSA();
    // The reference takes typing while the CSA is edited or inserted; whether its box is enabled follows
    // the project (the page loader and the project's change rule).
    dbeReferencia->setReadOnly(!editing);

    // The page the state calls for is chosen from the page shown before any page is disabled (a disabled
    // current tab would otherwise have moved on by itself); an edit begun on the list page stays there.
    if (!editing && !listed)
        shown = tshFolhaDados;
    if (state == State::Insert && shown != tshDescricao)
        shown = tshFormulario;
    pgcPadrao->setActivePage(shown);
    const bool nothingToShow = (!listed && browse) || (state == State::Edit && listShown);
    pgcPadrao->setPageEnabled(tshFormulario, !nothingToShow);
    pgcPadrao->setPageEnabled(tshDescricao, !nothingToShow);
    pgcPadrao->setPageEnabled(tshAtiv, !nothingToShow && state != State::Insert);
    marcaPaginaAtiva();

    // Once per edit: the routine runs several times while an edit begins (the key, the column switch).
    if (cdsServPres->state() == State::Edit && !isEditing(cdsDescServPres->state()) &&
        !std::exchange(m_descriptionReadForEdit, true)) {
        const SwitchOff withoutShiftTimes(Cli_kov01500::boCarregaHorario);
        CarregaPagina();
    }
}

void TfrmContServAss::habilitaConfirmarCSA() {
    mnuConfirmarCSA->setEnabled(!cdsServPres->isEmpty() && !isEditing(cdsServPres->state()) &&
                                cdsServPres->field(QStringLiteral("IDSITSERVPREST")).asString() ==
                                    QLatin1String("P"));
}

} // namespace csa

#include "csa/contracts/calls.h"
#include "csa/forms/page_control.h"
#include "csa/module/lifecycle.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdbedit.h"
#include "csa/widgets/tdbgrid.h"
#include "csa_key.h"

#include <utility>

namespace csa {

// After every load of the list. The first row's projects decide the colours of the project and baseline
// boxes until the next load (or the next change of client).
void TfrmContServAss::cdsServPresAfterOpen() {
    if (pgcPadrao->activePage() == tshFolhaDados)
        dbgPadrao->setFocus();
    AtualizaProjetos();
}

void TfrmContServAss::cdsServPresAfterScroll() {
    if (std::exchange(m_refreshAfterMove, false)) {
        sbtVerificarClick(); // its own after-scroll, for the row moved to
        return;
    }
    CarregaPagina();
    habilitaConfirmarCSA();
    dtsPadraoStateChange();
    const CsaKey key(*cdsServPres);
    calls::GetPesqProjeto(*netContServAss, this, key.C, key.F, *cdsPesqProjeto);
}

void TfrmContServAss::tshFolhaDadosEnter() {
    dbgPadrao->setFocus();
}

void TfrmContServAss::sbtFiltrarClick() {
    cdsServPres->close();
    cdsDescServPres->close();
    pgcPadrao->setActivePage(tshFolhaDados);
    Cli_kov01501::CriaFiltroContServAss();
}

void TfrmContServAss::mnuFiltrarClick() {
    sbtFiltrarClick();
}

} // namespace csa

#include "csa/data/errors.h"
#include "csa/filter/filtro_calls.h"
#include "csa/filter/tfrmfiltrocontservass.h"
#include "csa/module/module_state.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdateeditplus.h"

namespace csa {

namespace {

// The main window whose list the dialog fills.
TfrmContServAss& mainWindow() {
    TfrmContServAss* window = Cli_kov01500::frmContServAss;
    if (!window)
        throw Error(QStringLiteral("A janela de Controle de Serviços Associados não está aberta."));
    return *window;
}

} // namespace

void TfrmFiltroContServAss::sbtConfirmaClick() {
    const TFILTRO before = Cli_kov01501::Filtro;
    AtualizaFiltro();
    Validacoes();
    try {
        Cli_kov01501::GetServPresFiltro(mainWindow());
    } catch (const Abort&) { // the user cancelled the read: the filter stays as the list on screen has it
        Cli_kov01501::Filtro = before;
        throw;
    }
    dtPeriodoIni = depDtServIni->date();
    dtPeriodoFin = depDtServFin->date();
    TfrmRotiGeral::sbtConfirmaClick();
}

// The main window has its list open again after the dialog, whichever way the dialog ends.
void TfrmFiltroContServAss::sbtCancelClick() {
    TfrmRotiGeral::sbtCancelClick();
    Cli_kov01501::GetServPresPeriodo(mainWindow());
}

void TfrmFiltroContServAss::FormClose(CloseAction& action) {
    action = CloseAction::Hide;
}

} // namespace csa

/*
 * Hands out the open main window as a reference, so that callers need no null test of their own.
 */
#include "main_window.h"

#include "csa/data/errors.h"
#include "csa/module/module_state.h"
#include "csa/services/tfrmcontservass.h"

namespace csa {

TfrmContServAss& activityMainWindow() {
    if (!Cli_kov01500::frmContServAss)
        throw Error(QStringLiteral("A janela Controle de Serviços Associados não está aberta."));
    return *Cli_kov01500::frmContServAss;
}

} // namespace csa

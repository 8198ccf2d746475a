/*
 * Fills the main window's record set through one server call, either with the whole shared filter
 * or with its period alone. Both functions take the dates from Filtro, so it must hold the wanted
 * period before either is called.
 */
#include "csa/filter/filtro_calls.h"

#include "csa/contracts/calls.h"
#include "csa/module/module_state.h"
#include "csa/net/tnetconnection.h"
#include "csa/services/tfrmcontservass.h"

namespace csa::Cli_kov01501 {

void GetServPresFiltro(TfrmContServAss& window) {
    calls::GetServPres(*window.netContServAss, &window, Filtro.dtServIni, Filtro.dtServFin, Filtro.stEmpresa,
                       Filtro.stTodasEmp, Filtro.stFuncionario, Filtro.stTodosFunc, *window.cdsServPres);
}

void GetServPresPeriodo(TfrmContServAss& window) {
    QString empresa, todasEmp, funcionario, todosFunc;
    calls::GetServPres(*window.netContServAss, &window, Filtro.dtServIni, Filtro.dtServFin, empresa, todasEmp,
                       funcionario, todosFunc, *window.cdsServPres);
}

} // namespace csa::Cli_kov01501

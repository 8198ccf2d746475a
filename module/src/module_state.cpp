/*
 * Defines the variables that the screen's units share, each unit in its own namespace, so the
 * three boIdCriado flags are independent. A QPointer turns null when its form is deleted, but a
 * flag keeps its value until code changes it.
 */
#include "csa/module/module_state.h"

#include "csa/activities/tfrmativcsa.h"
#include "csa/filter/tfrmfiltrocontservass.h"
#include "csa/reports/tfrmrelcontservass.h"
#include "csa/services/tfrmcontservass.h"

namespace csa {

namespace Cli_kov01500 {
QPointer<TfrmContServAss> frmContServAss;
bool boIdCriado = false;
bool boEdita = true;
bool boCarregaHorario = true;
QVariant OleResult;
} // namespace Cli_kov01500

namespace Cli_kov01501 {
QPointer<TfrmFiltroContServAss> frmFiltroContServAss;
TFILTRO Filtro;
QString stListaEmp;
QString stListaFunc;
} // namespace Cli_kov01501

namespace Cli_kov01502 {
QPointer<TfrmRelContServAss> frmRelContServAss;
bool boIdCriado = false;
bool boGetData = false;
} // namespace Cli_kov01502

namespace Cli_kov01503 {
QPointer<TfrmAtivCSA> frmAtivCSA;
bool boIdCriado = false;
QString stTipoAtiv;
} // namespace Cli_kov01503

} // namespace csa

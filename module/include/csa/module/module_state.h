#pragma once

#include "csa/filter/tfiltro.h"

#include <QPointer>
#include <QString>
#include <QVariant>

// The module-level variables of the screen, by the unit that owns them. They take their at-load values
// when the module is loaded and live until it is unloaded.
namespace csa {

class TfrmAtivCSA;
class TfrmContServAss;
class TfrmFiltroContServAss;
class TfrmRelContServAss;

// Main window.
namespace Cli_kov01500 {
extern QPointer<TfrmContServAss> frmContServAss; // the current main window
extern bool boIdCriado;                          // a main window exists (false at load)
extern bool boEdita;          // false while the screen itself writes into fields and boxes (true at load)
extern bool boCarregaHorario; // false: the page loader skips the shift times (true at load)
extern QVariant OleResult;    // the array of the last project or baseline check (empty at load)
} // namespace Cli_kov01500

// Filter dialog.
namespace Cli_kov01501 {
extern QPointer<TfrmFiltroContServAss> frmFiltroContServAss; // the current filter dialog
extern TFILTRO Filtro;                                       // the filter last applied
extern QString stListaEmp;                                   // companies chosen in the picker
extern QString stListaFunc;                                  // employees chosen in the picker
} // namespace Cli_kov01501

// Report dialog.
namespace Cli_kov01502 {
extern QPointer<TfrmRelContServAss> frmRelContServAss; // the current report dialog
extern bool boIdCriado;                                // a report dialog exists (false at load)
extern bool boGetData;                                 // false at load and when a report dialog is created
} // namespace Cli_kov01502

// Activity dialog.
namespace Cli_kov01503 {
extern QPointer<TfrmAtivCSA> frmAtivCSA; // the current activity dialog
extern bool boIdCriado;                  // an activity dialog exists (false at load)
extern QString stTipoAtiv;               // the activity kind given to CriaAtivCSA
} // namespace Cli_kov01503

} // namespace csa

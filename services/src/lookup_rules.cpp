#include "csa/lib/consiste.h"
#include "csa/module/module_state.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdbedit.h"

#include <initializer_list>

// The change rules of the references: a new code empties what depends on it further down the form. Each
// runs on every change of its box's text while the record is edited or inserted, typed or written by the
// screen, so that clearing one field runs the rule of the next. A rule that "takes the box text" hands
// what is being typed to the field at once, so that the lookups see it.
namespace csa {

namespace {

void clearFields(RecordSet& set, std::initializer_list<const char*> names) {
    for (const char* name : names)
        set.field(QLatin1String(name)).clear();
}

} // namespace

void TfrmContServAss::dbeCdFuncChange() {
    if (!isEditing(cdsServPres->state()))
        return;
    dbeCdFunc->commitText();
    clearFields(*cdsServPres, {"NMFUNC", "NRINSJURCLIE", "NRPROPOSKOV"});
}

// While boEdita is off (after a proposal pick) the client's dependants stay. An emptied box loses the
// registration mask in every state.
void TfrmContServAss::dbeCdClienteChange() {
    if (isEditing(cdsServPres->state()) && Cli_kov01500::boEdita) {
        dbeCdCliente->commitText();
        clearFields(*cdsServPres, {"NMFANTCLIE", "CDCLIENTE", "NRLICENCAUSO", "NRPROPOSKOV", "CDINTECLIE",
                                   "NMINTCLIENTE", "CDPROJETO"});
    }
    if (Consiste::EmptyString(dbeCdCliente->value()))
        cdsServPres->field(QStringLiteral("NRINSJURCLIE")).setEditMask(QString());
}

void TfrmContServAss::dbeNrLicUsoChange() {
    if (isEditing(cdsServPres->state()))
        clearFields(*cdsServPres, {"NMFANTLUSO"});
}

// Only typing in the box itself: the name that the check writes must not empty the code again.
void TfrmContServAss::dbeCdRepClieChange() {
    if (!isEditing(cdsServPres->state()) || !dbeCdRepClie->hasFocus())
        return;
    dbeCdRepClie->commitText();
    clearFields(*cdsServPres, {"NMINTCLIENTE"});
}

// A representative given by name has no code.
void TfrmContServAss::dbeNmRepClieChange() {
    if (isEditing(cdsServPres->state()) && dbeNmRepClie->hasFocus() && Cli_kov01500::boEdita)
        cdsServPres->field(QStringLiteral("CDINTECLIE")).setAsString(QString());
}

void TfrmContServAss::dbeNrPropChange() {
    if (isEditing(cdsServPres->state()))
        clearFields(*cdsServPres, {"NRVERPROPKOV"});
}

void TfrmContServAss::dbeNrVersPropChange() {
    if (isEditing(cdsServPres->state()))
        clearFields(*cdsServPres, {"CDTIPOSERV", "NMTIPOSERV"});
}

void TfrmContServAss::dbeCdTipoServChange() {
    if (!isEditing(cdsServPres->state()))
        return;
    dbeCdTipoServ->commitText();
    clearFields(*cdsServPres, {"NMTIPOSERV"});
}

} // namespace csa

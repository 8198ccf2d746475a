#include "csa/data/errors.h"
#include "csa/lib/consiste.h"
#include "csa/module/module_state.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdatasource.h"

namespace csa {

namespace {

bool hasCht(RecordSet& servPres) {
    return !Consiste::EmptyString(servPres.field(QStringLiteral("NRSEQUCHT")).asString());
}

} // namespace

// A description typed into while its CSA is only browsed puts the CSA into edit, so that the description
// is saved together with it.
void TfrmContServAss::dbrDescServChange() {
    if (cdsServPres->state() == RecordSet::State::Browse && isEditing(cdsDescServPres->state()) &&
        Cli_kov01500::boEdita)
        cdsServPres->edit();
}

// Refuses, silently, to edit the description of a CSA that has a CHT, or of a browsed CSA that the CSA's
// own edit guard would refuse: otherwise the change could never be saved, and a description left in edit
// would stop the loader from reading the next CSA's.
void TfrmContServAss::cdsDescServPresBeforeEdit() {
    if (hasCht(*cdsServPres))
        throw Abort();
    if (cdsServPres->state() == RecordSet::State::Browse && Cli_kov01500::boEdita && !abertoParaAuditoria())
        throw Abort();
}

// A CSA with a CHT takes no more typing in its description: the page is loaded again and the key dropped.
void TfrmContServAss::dbrDescServKeyPress(QObject* /*sender*/, QChar& /*key*/) {
    if (!hasCht(*cdsServPres))
        return;
    CarregaPagina();
    throw Abort();
}

// The same rule for the reference.
void TfrmContServAss::dbeReferenciaKeyPress(QObject* sender, QChar& key) {
    dbrDescServKeyPress(sender, key);
}

} // namespace csa

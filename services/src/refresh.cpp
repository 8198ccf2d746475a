#include "csa/filter/filtro_calls.h"
#include "csa/forms/page_control.h"
#include "csa/lib/busy.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdbedit.h"

namespace csa {

namespace {
// The fields that find the same CSA again in a list read afresh.
const QString kRowKey = QStringLiteral("CDEMPRESA;CDFUNC;CDCLIENTE;NRLICENCAUSO;DTSERVPREST");
} // namespace

// Reads the list again with the filter last applied and returns to the same CSA; when it is gone, the
// first row stays current.
void TfrmContServAss::sbtVerificarClick() {
    const BusyScope busy(this, BusyReading);
    QVariantList remembered;
    for (const QString& name : kRowKey.split(QLatin1Char(';')))
        remembered << cdsServPres->field(name).displayText();

    Cli_kov01501::GetServPresFiltro(*this);
    cdsServPres->locate(kRowKey, remembered);

    if (pgcPadrao->activePage() == tshAtiv)
        carregaListasAtividades(dbeCdFunc->text(), dbeCdProjeto->text(), dbeCdBaseLine->text());
}

} // namespace csa

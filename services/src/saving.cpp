#include "csa/contracts/calls.h"
#include "csa/data/datetime.h"
#include "csa/data/errors.h"
#include "csa/forms/page_control.h"
#include "csa/lib/consiste.h"
#include "csa/lib/orvane.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/recordset_model.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdbgrid.h"
#include "csa/widgets/tdbmemo.h"

namespace csa {

void TfrmContServAss::cdsServPresBeforeEdit() {
    if (!abertoParaAuditoria())
        throw Abort();
}

void TfrmContServAss::sbtAlterarClick() {
    if (pgcPadrao->activePage() != tshFolhaDados)
        return;
    dbgPadrao->setFocus();
    dbgPadrao->setSelectedColumn(dbgPadrao->recordSetModel()->columnOfField(
        cdsServPres->fieldIndex(QStringLiteral("IDRESUAUDITCSA"))));
    dtsPadrao->edit();
    dtsPadraoStateChange();
}

// An edited record needs an observation for "NC" and carries the auditor and the moment of every post.
// A new record goes to the server before its post completes.
void TfrmContServAss::cdsServPresBeforePost() {
    m_inclusaoGravada = false;
    if (cdsServPres->state() == RecordSet::State::Insert)
        gravaInclusao();
    if (cdsServPres->state() != RecordSet::State::Edit)
        return;
    if (cdsServPres->field(QStringLiteral("IDRESUAUDITCSA")).asString() == QLatin1String("NC") &&
        Consiste::EmptyString(cdsServPres->field(QStringLiteral("DSOBSAUDITCSA")).asString())) {
        dbmObservAudit->setFocus();
        Consiste::MensErro(msgPadrao.Msg(QStringLiteral("OBS_INF")));
    }
    cdsServPres->field(QStringLiteral("DTHRAUDITCSA")).setAsDateTime(nowWallClock());
    cdsServPres->field(QStringLiteral("CDOPERAUDITCSA")).setAsString(Orvane::Operador());
}

void TfrmContServAss::cdsServPresAfterPost() {
    if (m_inclusaoGravada) {
        mostraInclusao();
        return;
    }
    sendServPresChanges();
    sbtVerificarClick();
}

void TfrmContServAss::sendServPresChanges() {
    try {
        cdsDescServPres->post(); // a description typed on its page goes with the record
        const bool descriptionChanged = cdsDescServPres->changeCount() > 0;
        if (cdsServPres->changeCount() == 0 && !descriptionChanged)
            return;
        const ChangePacket description =
            descriptionChanged ? cdsDescServPres->changePacket() : ChangePacket();
        calls::SetServPres(*netContServAss, this, cdsServPres->changePacket(),
                           descriptionChanged ? &description : nullptr);
        cdsServPres->mergeChangeLog();
        cdsDescServPres->mergeChangeLog();
        Orvane::AtualizaLocalCache({QStringLiteral("SERVPREST")});
    } catch (...) {
        cdsServPres->cancelUpdates();
        cdsDescServPres->cancelUpdates();
        throw;
    }
}

void TfrmContServAss::sbtConfirmarClick() {
    confirmStep();
    if (RecordSet* set = dataSet(); set && set->state() == RecordSet::State::Edit)
        set->post();
}

// An unposted description edit is dropped with the record's, so that no later post sends it.
void TfrmContServAss::sbtCancelarClick() {
    cancelStep();
    cdsDescServPres->cancel();
    dbgPadraoColEnter();
}

} // namespace csa

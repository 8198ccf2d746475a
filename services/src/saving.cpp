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

namespace {

// Verdict and observation.
std::pair<QString, QString> auditEntry(RecordSet& servPres) {
    return {servPres.field(QStringLiteral("IDRESUAUDITCSA")).asString(),
            servPres.field(QStringLiteral("DSOBSAUDITCSA")).asString()};
}

} // namespace

void TfrmContServAss::cdsServPresBeforeEdit() {
    if (!abertoParaAuditoria())
        throw Abort();
    m_auditAtEdit = auditEntry(*cdsServPres);
    m_descriptionReadForEdit = false;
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

// A new record goes to the server before its post completes. An edited record needs an observation for
// "NC". The auditor and the moment are stamped when the post changes the verdict or the observation; an
// edit of anything else (the description) keeps the stamp, so that it never shows an audit that did not
// happen nor locks the CSA to whoever edited it.
void TfrmContServAss::cdsServPresBeforePost() {
    m_inclusaoGravada = false;
    if (cdsServPres->state() == RecordSet::State::Insert)
        gravaInclusao();
    if (cdsServPres->state() != RecordSet::State::Edit)
        return;
    const std::pair<QString, QString> audit = auditEntry(*cdsServPres);
    if (audit.first == QLatin1String("NC") && Consiste::EmptyString(audit.second)) {
        dbmObservAudit->setFocus();
        Consiste::MensErro(msgPadrao.Msg(QStringLiteral("OBS_INF")));
    }
    if (audit == m_auditAtEdit)
        return;
    cdsServPres->field(QStringLiteral("DTHRAUDITCSA")).setAsDateTime(nowWallClock());
    cdsServPres->field(QStringLiteral("CDOPERAUDITCSA")).setAsString(Orvane::Operador());
}

// A post made by moving to another row of the list refreshes once the move has landed (the grid stands on
// the row clicked while the record set still stands on the posted one); a refresh now would find the
// posted CSA, and the move would then go on to the clicked row's position in the list read again.
void TfrmContServAss::cdsServPresAfterPost() {
    if (m_inclusaoGravada) {
        mostraInclusao();
        return;
    }
    sendServPresChanges();
    const QModelIndex clicked = dbgPadrao->currentIndex();
    if (clicked.isValid() && clicked.row() != cdsServPres->recNo()) {
        m_refreshAfterMove = true;
        return;
    }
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

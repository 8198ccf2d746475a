#include "csa/activities/service_record_key.h"
#include "csa/contracts/calls.h"
#include "csa/lib/consiste.h"
#include "csa/net/tnetconnection.h"
#include "csa/services/tfrmcontservass.h"

namespace csa {

// Confirms the current CSA on the server. The busy indicator stays on until the user has read the
// answer; the list is refreshed only after a confirmation.
void TfrmContServAss::sbtOKClick() {
    const ServiceRecordKey key = currentServiceRecordKey(*cdsServPres);
    calls::inEnvelope(this, BusyWriting, [&] {
        calls::SetConfirmaCSA(*netContServAss, this, key.E, key.F, key.C, key.D, key.N, *cdsAtivCSA,
                              calls::Busy::Skip);
        if (cdsAtivCSA->isEmpty())
            Consiste::MensErro(msgPadrao.Msg(QStringLiteral("nh_ativ_cad")));
        msgPadrao.ShowMsg(QStringLiteral("CSA_CONFIRMA"), MsgKind::Information, Buttons::Ok);
    });
    sbtVerificarClick();
}

} // namespace csa

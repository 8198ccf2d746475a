#include "csa/contracts/calls.h"
#include "csa/forms/page_control.h"
#include "csa/lib/consiste.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdbgrid.h"

#include <functional>

namespace csa {

namespace {

// Deletes the current row of `set` and hands its pending changes to `store`; when storing fails, every
// pending change is undone and the deleted row is current again before the error goes on.
void deleteAndStore(RecordSet& set, const std::function<void()>& store) {
    const int row = set.recNo();
    set.deleteRecord();
    try {
        store();
    } catch (...) {
        set.cancelUpdates();
        if (set.recNo() != row)
            set.moveTo(row);
        throw;
    }
}

} // namespace

// With the focus in the CSA's activities list the command deletes the selected activity, else the CSA.
void TfrmContServAss::sbtExcluirClick() {
    const bool activityFocused = focusWidget() == dbgAtiv;
    const bool activitiesPage = pgcPadrao->activePage() == tshAtiv;
    if (!temAcesso() && !(activitiesPage && activityFocused))
        Consiste::MensErro(msgPadrao.Msg(QStringLiteral("Oper_n")));
    const auto confirmed = [this] {
        return msgPadrao.ShowMsg(QStringLiteral("Excl"), MsgKind::Confirmation, Buttons::YesNo) ==
               Answer::Yes;
    };
    if (activityFocused) {
        if (cdsAtivCSA->isEmpty() || !confirmed())
            return;
        deleteAndStore(*cdsAtivCSA, [this] {
            calls::SetAtivCSA(*netContServAss, this, cdsAtivCSA->changePacket());
            cdsAtivCSA->mergeChangeLog();
        });
        return;
    }
    if (!confirmed() || isEditing(cdsDescServPres->state()))
        return;
    const auto text = [this](const char* name) { return cdsServPres->field(QLatin1String(name)).asString(); };
    calls::GetDescServPres(*netContServAss, this, text("CDCLIENTE"), text("NRSERVPREST"),
                           cdsServPres->field(QStringLiteral("DTSERVPREST")).asDateTime(), text("CDEMPRESA"),
                           text("CDFUNC"), *cdsDescServPres);
    // Sent at once: a refresh before the next post would silently drop the deletion.
    deleteAndStore(*cdsServPres, [this] { sendServPresChanges(); });
    sbtVerificarClick();
    dtsPadraoStateChange();
}

} // namespace csa

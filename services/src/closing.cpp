#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdatasource.h"

namespace csa {

// What the user typed into the CSA (verdict, observation, references) or its description and did not
// post yet is not dropped without a word: "Não" (the default) keeps the window open with it, "Sim" discards
// it as the cancel command does, so that nothing is posted on the way out.
void TfrmContServAss::FormCloseQuery(bool& CanClose) {
    if (!isEditing(cdsServPres->state()) && !isEditing(cdsDescServPres->state()))
        return;
    CanClose = msgPadrao.ShowMsg(QStringLiteral("Alt_pend"), MsgKind::Confirmation,
                                 Buttons::YesNoDefaultNo) == Answer::Yes;
    if (CanClose)
        sbtCancelarClick();
}

} // namespace csa

#include "csa/activities/tfrmativcsa.h"

#include "csa/forms/create_form.h"
#include "csa/forms/host_frame.h"
#include "csa/module/module_state.h"
#include "csa/services/tfrmcontservass.h"

#include <QLabel>

namespace csa {

TfrmAtivCSA::TfrmAtivCSA(QWidget* parent)
    : TfrmRotiGeral(parent) {
    setObjectName(QStringLiteral("frmAtivCSA"));
    setWindowTitle(QStringLiteral("Atividades CSA"));
    lblCodTela->setText(QStringLiteral("KOV01503"));
}

void TfrmAtivCSA::FormClose(CloseAction& action) {
    TfrmRotiGeral::FormClose(action);
    Cli_kov01503::boIdCriado = false;
    action = CloseAction::Free;
}

void Cli_kov01503::CriaAtivCSA(const QString& stTipo) {
    if (!boIdCriado || !frmAtivCSA) {
        stTipoAtiv = stTipo;
        QWidget* owner =
            Cli_kov01500::frmContServAss ? Cli_kov01500::frmContServAss.data() : HostFrame::owner();
        createForm(frmAtivCSA, owner);
        boIdCriado = true;
    }
    const QPointer<TfrmAtivCSA> dialog = frmAtivCSA;
    dialog->exec();
    if (dialog)
        dialog->setWindowState(dialog->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

} // namespace csa

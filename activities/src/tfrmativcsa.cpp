/*
 * Sets up the activity dialog, checks its boxes as the user leaves them and runs it modally.
 * CriaAtivCSA stores the kind in stTipoAtiv before it creates the form, since FormCreate reads it
 * to set up the percentage box. The exit handlers use the same checks as the confirmation, so both
 * judge an hour or a percentage alike. FormClose clears boIdCriado, which makes the next call
 * build a new dialog.
 */
#include "csa/activities/tfrmativcsa.h"

#include "csa/forms/box_color.h"
#include "csa/forms/create_form.h"
#include "csa/forms/host_frame.h"
#include "csa/lib/consiste.h"
#include "csa/module/module_state.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tnumberedit.h"
#include "hour_value.h"

#include <QLabel>

namespace csa {

TfrmAtivCSA::TfrmAtivCSA(QWidget* parent)
    : TfrmRotiGeral(parent) {
    setObjectName(QStringLiteral("frmAtivCSA"));
    setWindowTitle(QStringLiteral("Atividades CSA"));
    lblCodTela->setText(QStringLiteral("KOV01503"));
    createMessages();
    createDataGroup();
    // This comes last because it connects the boxes that createDataGroup creates.
    connectExits();
}

void TfrmAtivCSA::connectExits() {
    const auto onExit = [this](TEdit* control, void (TfrmAtivCSA::*handler)()) {
        // fail() aborts a handler, so each one runs inside guard(): an exception must not escape
        // from a slot into Qt's event loop.
        connect(control, &TEdit::exited, this,
                [this, handler] { guard([this, handler] { (this->*handler)(); }); });
    };
    onExit(depInic, &TfrmAtivCSA::depInicExit);
    onExit(medHrInic, &TfrmAtivCSA::medHrInicExit);
    onExit(depFin, &TfrmAtivCSA::depFinExit);
    onExit(medHrFin, &TfrmAtivCSA::medHrFinExit);
    onExit(nbePerc, &TfrmAtivCSA::nbePercExit);
}

void TfrmAtivCSA::FormCreate() {
    TfrmRotiGeral::FormCreate();
    if (Cli_kov01503::stTipoAtiv == QLatin1String("PROJETO")) {
        setBoxColor(nbePerc, requiredEntryColor());
    } else if (Cli_kov01503::stTipoAtiv == QLatin1String("GERAIS")) {
        setBoxColor(nbePerc, normalWindowColor());
        nbePerc->clear();
        // checkEntries skips the percentage for this kind, so the locked empty box does not block
        // the confirmation.
        nbePerc->setEnabled(false);
    }
}

void TfrmAtivCSA::FormClose(CloseAction& action) {
    TfrmRotiGeral::FormClose(action);
    Cli_kov01503::boIdCriado = false;
    action = CloseAction::Free;
}

void TfrmAtivCSA::depInicExit() {
    depInic->check();
}

void TfrmAtivCSA::medHrInicExit() {
    checkHour(medHrInic);
}

void TfrmAtivCSA::depFinExit() {
    depFin->check();
}

void TfrmAtivCSA::medHrFinExit() {
    checkHour(medHrFin);
}

void TfrmAtivCSA::nbePercExit() {
    checkPercentRange();
}

// A disabled box (the start date that the pre-fill fixed) cannot take the focus, which then stays where
// it is.
void TfrmAtivCSA::fail(QWidget* control, const QString& key) const {
    // The focus moves first, because MensErro aborts and nothing after it would run.
    control->setFocus();
    Consiste::MensErro(msgPadrao.Msg(key));
}

void TfrmAtivCSA::checkHour(TMaskEdit* hour) const {
    // An empty hour passes, so the user can leave the box blank for now; checkEntries demands it
    // later.
    if (!hour_value::passes(hour->value()))
        fail(hour, QStringLiteral("hr_n_val"));
}

// Exactly 0 and exactly 100 are in range.
void TfrmAtivCSA::checkPercentRange() const {
    const double percent = nbePerc->GetNumber();
    if (percent > 100 || percent < 0)
        fail(nbePerc, QStringLiteral("perc_dev"));
}

void Cli_kov01503::CriaAtivCSA(const QString& stTipo) {
    // While a dialog exists, stTipo is ignored and the earlier kind stays.
    if (!boIdCriado || !frmAtivCSA) {
        stTipoAtiv = stTipo;
        QWidget* owner =
            Cli_kov01500::frmContServAss ? Cli_kov01500::frmContServAss.data() : HostFrame::owner();
        createForm(frmAtivCSA, owner);
        boIdCriado = true;
    }
    // The form may be freed on closing, and the QPointer then turns null.
    const QPointer<TfrmAtivCSA> dialog = frmAtivCSA;
    dialog->exec();
    if (dialog)
        dialog->setWindowState(dialog->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

} // namespace csa

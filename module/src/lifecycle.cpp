/*
 * Creates the screen's two windows on demand and reuses them through the module-level pointers.
 * The main window has to come first, because the filter dialog is created with it and noted in its
 * boFiltroCriado.
 */
#include "csa/module/lifecycle.h"

#include "csa/data/errors.h"
#include "csa/filter/tfrmfiltrocontservass.h"
#include "csa/forms/create_form.h"
#include "csa/forms/host_frame.h"
#include "csa/module/module_state.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/classic_pixels.h"

namespace csa {

namespace {
constexpr int kEntryHeight = 550;
}

void Cli_kov01500::CriaContServAss() {
    // A window deleted without closing (its frame gone) counts as absent too.
    if (!boIdCriado || !frmContServAss) {
        createForm(frmContServAss);
        boIdCriado = true;
    }
    TfrmContServAss* form = frmContServAss;
    QWidget* frame = HostFrame::addChildWindow(form);
    // Clears just these two state bits; the frame's other state flags and, below, its width stay
    // as they are.
    frame->setWindowState(frame->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    frame->resize(frame->width(), px(kEntryHeight));
    Cli_kov01501::CriaFiltroContServAss();
}

int Cli_kov01501::CriaFiltroContServAss() {
    TfrmContServAss* main = Cli_kov01500::frmContServAss;
    if (!main)
        throw Error(QStringLiteral("A janela de Controle de Serviços Associados não está aberta."));
    // The flag belongs to one main window while the pointer is module-wide and turns null when the
    // dialog is deleted, so both are tested.
    if (!main->boFiltroCriado || !frmFiltroContServAss) {
        createForm(frmFiltroContServAss, main);
        main->boFiltroCriado = true;
    }
    return frmFiltroContServAss->exec();
}

} // namespace csa

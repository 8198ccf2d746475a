#include "csa/reports/tfrmrelcontservass.h"

#include "csa/forms/create_form.h"
#include "csa/forms/host_frame.h"
#include "csa/module/module_state.h"
#include "csa/net/tnetconnection.h"
#include "csa/services/tfrmcontservass.h"

#include <QApplication>
#include <QLabel>

namespace csa {

TfrmRelContServAss::TfrmRelContServAss(QWidget* parent)
    : TfrmDadosGerRel(parent)
    , netRelContServAss(new TNetConnection(QStringLiteral("KOV01500.rdmContServAss"), this)) {
    setObjectName(QStringLiteral("frmRelContServAss"));
    setWindowTitle(QStringLiteral("Relatório de Controle de Serviços Associados"));
    lblCodTela->setText(QStringLiteral("KOV01502"));
    lblCodRel->setText(QStringLiteral("KOV015"));
    netRelContServAss->setObjectName(QStringLiteral("netRelContServAss"));
    netRelContServAss->setThrowException(false);
}

void TfrmRelContServAss::FormCreate() {
    TfrmDadosGerRel::FormCreate();
    netRelContServAss->open();
}

void TfrmRelContServAss::FormClose(CloseAction& action) {
    TfrmDadosGerRel::FormClose(action);
    Cli_kov01502::boIdCriado = false;
    netRelContServAss->close();
    action = CloseAction::Free;
}

void Cli_kov01502::CriaRelContServAss() {
    if (!boIdCriado || !frmRelContServAss) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QWidget* owner =
            Cli_kov01500::frmContServAss ? Cli_kov01500::frmContServAss.data() : HostFrame::owner();
        createForm(frmRelContServAss, owner);
        boIdCriado = true;
        boGetData = false;
        QApplication::restoreOverrideCursor();
    }
    TfrmRelContServAss* dialog = frmRelContServAss;
    dialog->setWindowState(dialog->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    dialog->exec();
}

} // namespace csa

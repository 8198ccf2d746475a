#include "csa/services/tfrmcontservass.h"

#include "csa/forms/tdbtext.h"
#include "csa/module/module_state.h"
#include "csa/net/tnetconnection.h"
#include "csa/reports/tfrmrelcontservass.h"
#include "csa/widgets/load_progress_window.h"
#include "csa/widgets/tdatasource.h"

#include <QLabel>
#include <QLineEdit>

namespace csa {

TfrmContServAss::TfrmContServAss(QWidget* parent)
    : TfrmPadrao(parent) {
    setObjectName(QStringLiteral("frmContServAss"));
    setWindowTitle(QStringLiteral("Controle de Serviços Associados"));
    lblCodTela->setText(QStringLiteral("KOV01500"));
    setDesignSize({850, 566});
    createRecordSets();
    createQueries();
    createMessages();
    createListPage();
    createDataPage();
    createActivitiesPage();
    createDescriptionPage();
    createCommands();
    connectActivitiesPage();
    connectAuditAndSaving();
    connectInsertion();
    dbtNome->setDataField(QStringLiteral("DSREFERENCIA"));
    // Long lists of this screen and its reports show their rows and progress as they arrive.
    setLoadProgressFactory(LoadProgressWindow::factory());
    dtsPadrao->setDataSet(cdsServPres); // last: binding runs the state-change routine
}

// The boxes of the data page outlive this part of the window while it is destroyed: their changes no
// longer reach its handlers.
TfrmContServAss::~TfrmContServAss() {
    for (QLineEdit* box : tshFormulario->findChildren<QLineEdit*>())
        disconnect(box, nullptr, this, nullptr);
}

void TfrmContServAss::FormClose(CloseAction& action) {
    TfrmPadrao::FormClose(action);
    netContServAss->close();
    Cli_kov01500::boIdCriado = false;
}

void TfrmContServAss::sbtImprimirClick() {
    Cli_kov01502::CriaRelContServAss();
}

} // namespace csa

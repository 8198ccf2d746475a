#include "csa/filter/tfrmfiltrocontservass.h"
#include "csa/lib/guard.h"
#include "csa/lib/tadoibquery.h"
#include "csa/widgets/tbtnpesquisa.h"
#include "csa/widgets/tdateeditplus.h"

#include <QRadioButton>

namespace csa {

namespace {

// A radio button's click handler runs whenever the button becomes selected, by the user or by the code
// (the classic click event of a radio button), and only then.
void onSelected(QRadioButton* button, TfrmFiltroContServAss* form, void (TfrmFiltroContServAss::*handler)()) {
    QObject::connect(button, &QRadioButton::toggled, form, guarded([form, handler](bool selected) {
                         if (selected)
                             (form->*handler)();
                     }));
}

// The search button's click is the dialog's own multiple choice; its single-row search never runs.
void onSearch(TBtnPesquisa* button, TADOIBQuery* source, TfrmFiltroContServAss* form,
              void (TfrmFiltroContServAss::*handler)()) {
    button->setDataSet(source);
    button->beforePesq = [form, handler](QObject*, bool& proceed) {
        proceed = false;
        (form->*handler)();
    };
}

} // namespace

void TfrmFiltroContServAss::connectHandlers() {
    onSelected(rbtTodasEmp, this, &TfrmFiltroContServAss::rbtTodasEmpClick);
    onSelected(rbtListaEmp, this, &TfrmFiltroContServAss::rbtListaEmpClick);
    onSelected(rbtTodosFunc, this, &TfrmFiltroContServAss::rbtTodosFuncClick);
    onSelected(rbtListaFunc, this, &TfrmFiltroContServAss::rbtListaFuncClick);
    onSearch(btpEmpresa, qryEmpresa, this, &TfrmFiltroContServAss::btpEmpresaClick);
    onSearch(btpFuncionario, qryFuncionario, this, &TfrmFiltroContServAss::btpFuncionarioClick);
    // The exit event is raised inside the box's own guard.
    connect(depDtServIni, &TEdit::exited, this, &TfrmFiltroContServAss::depDtServIniExit);
    connect(depDtServFin, &TEdit::exited, this, &TfrmFiltroContServAss::depDtServFinExit);
    qryEmpresa->setGetText(QStringLiteral("NRINSJURCLIE"), [this](const Field& sender, bool displayText) {
        return qryEmpresaNRINSJURCLIEGetText(sender, displayText);
    });
}

} // namespace csa

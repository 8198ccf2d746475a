/*
 * Handlers behind the company and employee choices. Selecting a radio button switches the matching
 * search button on or off, and the "all" choices also empty the shared code list. A search button
 * goes through pickList, which works directly on that list in the module state. AtualizaFiltro
 * later copies the lists into the filter and Validacoes refuses an empty one while "Lista" is
 * selected.
 */
#include "csa/data/edit_mask.h"
#include "csa/filter/tfrmfiltrocontservass.h"
#include "csa/lib/consiste.h"
#include "csa/lib/tadoibquery.h"
#include "csa/module/module_state.h"
#include "csa/widgets/pesqlista.h"
#include "csa/widgets/tbtnpesquisa.h"

#include <QRadioButton>

namespace csa {

using Cli_kov01501::stListaEmp;
using Cli_kov01501::stListaFunc;

void TfrmFiltroContServAss::rbtTodasEmpClick() {
    btpEmpresa->setEnabled(rbtListaEmp->isChecked());
    // Codes picked earlier do not survive a switch to "all": going back to "Lista" needs a new
    // pick before Validacoes accepts it.
    stListaEmp.clear();
}

void TfrmFiltroContServAss::rbtListaEmpClick() {
    btpEmpresa->setEnabled(rbtListaEmp->isChecked());
}

void TfrmFiltroContServAss::rbtTodosFuncClick() {
    btpFuncionario->setEnabled(rbtListaFunc->isChecked());
    stListaFunc.clear();
}

void TfrmFiltroContServAss::rbtListaFuncClick() {
    btpFuncionario->setEnabled(rbtListaFunc->isChecked());
}

void TfrmFiltroContServAss::btpEmpresaClick() {
    pickList(qryEmpresa, dtsEmpresa, QStringLiteral("CDCLIENTE"), QStringLiteral("Empresa"),
             QStringLiteral("Emp_Not"), stListaEmp);
}

void TfrmFiltroContServAss::btpFuncionarioClick() {
    pickList(qryFuncionario, dtsFuncionario, QStringLiteral("CDFUNC"), QStringLiteral("Funcionario"),
             QStringLiteral("Func_Not"), stListaFunc);
}

// The rows are read afresh, then the user checks the codes of `list` in them.
void TfrmFiltroContServAss::pickList(TADOIBQuery* query, TDataSource* source, const QString& keyField,
                                     const QString& titleKey, const QString& emptyKey, QString& list) {
    query->Close();
    query->Open();
    // Title and empty-table text travel as one string split by a bar, for companies "Empresa|Não
    // há empresa cadastrada.".
    const QString captions = msgPadrao.Msg(titleKey) + QLatin1Char('|') + msgPadrao.Msg(emptyKey);
    Pesqlista::PesquisaLista(source, keyField, captions, false, list);
}

QString TfrmFiltroContServAss::qryEmpresaNRINSJURCLIEGetText(const Field& sender,
                                                             bool /*displayText*/) const {
    // The mask depends on the row, so the person type comes from the query's current record and
    // not from `sender`.
    const QString personType = qryEmpresa->field(QStringLiteral("IDTPIJURCLIE")).asString();
    return EditMask(Consiste::PictPess(personType)).formatForDisplay(sender.asString());
}

} // namespace csa

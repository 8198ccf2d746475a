#include "csa/data/datetime.h"
#include "csa/filter/tfrmfiltrocontservass.h"
#include "csa/lib/consiste.h"
#include "csa/module/module_state.h"
#include "csa/widgets/tdateeditplus.h"

#include <QRadioButton>

namespace csa {

namespace {

// One filter pair: "T" and a single blank for every value, else a blank flag and the chosen list.
void setPair(bool all, const QString& list, QString& value, QString& flag) {
    const QString blank(QLatin1Char(' '));
    flag = all ? QStringLiteral("T") : blank;
    value = all ? blank : list;
}

} // namespace

void TfrmFiltroContServAss::AtualizaFiltro() {
    TFILTRO& filtro = Cli_kov01501::Filtro;
    setPair(rbtTodasEmp->isChecked(), Cli_kov01501::stListaEmp, filtro.stEmpresa, filtro.stTodasEmp);
    setPair(rbtTodosFunc->isChecked(), Cli_kov01501::stListaFunc, filtro.stFuncionario, filtro.stTodosFunc);
    filtro.dtServIni = wallClock(depDtServIni->date());
    filtro.dtServFin = wallClock(depDtServFin->date());
}

void TfrmFiltroContServAss::Validacoes() {
    if (depDtServIni->isEmptyText())
        failOn(depDtServIni, QStringLiteral("DtIni_Inf"));
    depDtServIni->check();
    if (depDtServFin->isEmptyText())
        failOn(depDtServFin, QStringLiteral("DtFin_Inf"));
    depDtServFin->check();
    if (depDtServFin->date() < depDtServIni->date())
        failOn(depDtServIni, QStringLiteral("DtIni>DtFin"));
    if (rbtListaEmp->isChecked() && Cli_kov01501::stListaEmp.isEmpty())
        failOn(rbtListaEmp, QStringLiteral("Emp_Inf"));
    if (rbtListaFunc->isChecked() && Cli_kov01501::stListaFunc.isEmpty())
        failOn(rbtListaFunc, QStringLiteral("Func_Inf"));
}

// Focus on the control, the catalog's message, abort.
void TfrmFiltroContServAss::failOn(QWidget* control, const QString& key) const {
    control->setFocus();
    Consiste::MensErro(msgPadrao.Msg(key));
}

// An empty box passes its own check.
void TfrmFiltroContServAss::depDtServIniExit() {
    depDtServIni->check();
}

void TfrmFiltroContServAss::depDtServFinExit() {
    depDtServFin->check();
}

} // namespace csa

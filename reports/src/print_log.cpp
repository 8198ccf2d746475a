#include "csa/contracts/calls.h"
#include "csa/data/datetime.h"
#include "csa/module/module_state.h"
#include "csa/report/treportdesignerdialog.h"
#include "csa/reports/tfrmrelcontservass.h"
#include "csa/widgets/tdateeditplus.h"

#include <QGroupBox>

namespace csa {

namespace {

QDateTime auditDate(bool used, QDate date) {
    return used && date.isValid() ? wallClock(date) : QDateTime();
}

} // namespace

// The filter is Filtro as the data assembly left it; the audit period only where the report has one.
void TfrmRelContServAss::recordOutput(const ReportOutput& output) {
    const TFILTRO& f = Cli_kov01501::Filtro;
    const bool audit = grbAuditoria->isEnabled();
    calls::SetImpressaoRel(
        *netRelContServAss, this, output.code,
        output.kind == ReportOutput::Kind::Printer ? QStringLiteral("I") : QStringLiteral("P"), f.stEmpresa,
        f.stTodasEmp, f.stFuncionario, f.stTodosFunc, f.dtServIni, f.dtServFin,
        auditDate(audit, depDtIniAud->date()), auditDate(audit, depDtFinAud->date()), output.rows);
}

} // namespace csa

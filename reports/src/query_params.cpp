/*
 * Fills a report query's parameters just before the query runs. When the main window lists
 * services, the audit dates are checked and the report's record sets loaded first; after that a
 * table of named values is offered to the query, which receives the ones it declares.
 */
#include "csa/data/datetime.h"
#include "csa/data/recordset.h"
#include "csa/filter/tfrmfiltrocontservass.h"
#include "csa/module/module_state.h"
#include "csa/report/report_params.h"
#include "csa/reports/tfrmrelcontservass.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdateeditplus.h"

#include <QGroupBox>

namespace csa {

namespace {

bool serviceListIsEmpty() {
    const TfrmContServAss* window = Cli_kov01500::frmContServAss;
    return !window || window->cdsServPres->isEmpty();
}

QDateTime dateParam(QDate date) {
    return date.isValid() ? wallClock(date) : QDateTime();
}

} // namespace

void TfrmRelContServAss::rpddPadraoBeforeGetQueryParams(ReportParams& params) {
    // CarregaDadosRelatorio uses the main window and its current row without testing them, so this
    // condition must guard it. The parameters below are filled either way.
    if (!serviceListIsEmpty()) {
        if (grbAuditoria->isEnabled()) {
            vd_DataIniAud(true);
            vd_DataFinAud(true);
            vd_Data();
        }
        CarregaDadosRelatorio();
    }
    const TFILTRO& filtro = Cli_kov01501::Filtro;
    const TfrmFiltroContServAss* filter = Cli_kov01501::frmFiltroContServAss;
    // Without a filter dialog both dates stay invalid, and dateParam turns them into null
    // date-times.
    const QDate lastIni = filter ? filter->dtPeriodoIni : QDate();
    const QDate lastFin = filter ? filter->dtPeriodoFin : QDate();
    const QList<std::pair<const char*, QVariant>> values{
        {"P_CDCLIENTE", filtro.stEmpresa},
        {"P_TCDCLIENTE", filtro.stTodasEmp},
        {"P_CDFUNC", filtro.stFuncionario},
        {"P_TCDFUNC", filtro.stTodosFunc},
        {"P_DATAINI", filtro.dtServIni},
        {"P_DATAFIN", filtro.dtServFin},
        {"P_CDFUNCIO", filtro.stFuncionario},
        {"P_TCDFUNCIO", filtro.stTodosFunc},
        {"P_CDEMPRESA", filtro.stEmpresa},
        {"P_TCDEMPRESA", filtro.stTodasEmp},
        {"P_DTINICIAL", dateParam(lastIni)},
        {"P_DTFINAL", dateParam(lastFin)},
        {"P_DATAINIAUD", dateParam(depDtIniAud->date())},
        {"P_DATAFINAUD", dateParam(depDtFinAud->date())},
    };
    for (const auto& [name, value] : values) {
        const QString key = QString::fromLatin1(name);
        if (!Qrddlgs::ExistParam(params, key))
            continue;
        // A null QDateTime keeps its type inside the QVariant, so an absent date still goes
        // through setAsDateTime rather than as text.
        if (value.typeId() == QMetaType::QDateTime)
            params.ParamByName(key).setAsDateTime(value.toDateTime());
        else
            params.ParamByName(key).setAsString(value.toString());
    }
}

} // namespace csa

/*
 * Loads the five record sets behind the reports and then works out day totals on the client. The
 * server calls share one connection and take their criteria from Filtro, except the one for
 * cdsAvaliacao, which follows the main window's current row. The totals come last because they are
 * computed from the loaded rows.
 */
#include "csa/contracts/calls.h"
#include "csa/data/recordset.h"
#include "csa/lib/consiste.h"
#include "csa/lib/hours.h"
#include "csa/module/module_state.h"
#include "csa/reports/tfrmrelcontservass.h"
#include "csa/services/tfrmcontservass.h"

namespace csa {

namespace {

// The duration of one shift from its entry and exit fields, from their times of day.
QString shiftDuration(RecordSet& set, const QString& entry, const QString& exit) {
    // The exit goes first because the entry is subtracted from it.
    return Consiste::SubtHtoH(hours::hourMinute(set.field(exit).asDateTime()),
                              hours::hourMinute(set.field(entry).asDateTime()));
}

// With kind FAT the fields are DTHRENTR1FAT to DTHRSAID2FAT: shifts of 08:00 to 12:00 and 13:00 to
// 17:00 give 4 and 4 hours, 8 in all.
QString dayTotal(RecordSet& set, const QString& kind) {
    return Consiste::AdicionaHtoH(
        shiftDuration(set, QStringLiteral("DTHRENTR1") + kind, QStringLiteral("DTHRSAID1") + kind),
        shiftDuration(set, QStringLiteral("DTHRENTR2") + kind, QStringLiteral("DTHRSAID2") + kind));
}

} // namespace

void TfrmRelContServAss::CarregaDadosRelatorio() {
    TFILTRO& f = Cli_kov01501::Filtro;
    RecordSet& current = *Cli_kov01500::frmContServAss->cdsServPres;
    const QDateTime date = current.field(QStringLiteral("DTSERVPREST")).asDateTime();
    // The codes are wrapped in underscores, so client 12 is sent as _12_.
    const QString client =
        QLatin1Char('_') + current.field(QStringLiteral("CDCLIENTE")).asString() + QLatin1Char('_');
    const QString employee =
        QLatin1Char('_') + current.field(QStringLiteral("CDFUNC")).asString() + QLatin1Char('_');
    TNetConnection& net = *netRelContServAss;
    calls::inEnvelope(this, BusyReading, [&] {
        calls::GetOrdFatu(net, this, f.stEmpresa, f.stTodasEmp, f.stFuncionario, f.stTodosFunc, f.dtServIni,
                          f.dtServFin, *cdsOrdFatu);
        calls::GetHrTrab(net, this, f.stEmpresa, f.stTodasEmp, f.stFuncionario, f.stTodosFunc, f.dtServIni,
                         f.dtServFin, *cdsHrTrab);
        // The row's service date serves as both ends of the period, limiting this call to one day.
        calls::GetHrTrabPorValor(net, this, client, QString(), employee, QString(), date, date,
                                 *cdsAvaliacao);
        calls::GetRelServPres(net, this, f.stEmpresa, f.stTodasEmp, f.stFuncionario, f.stTodosFunc,
                              f.dtServIni, f.dtServFin, *cdsRelServPres);
        calls::GetPeriodo(net, this, f.stEmpresa, f.stTodasEmp, f.stFuncionario, f.stTodosFunc, f.dtServIni,
                          f.dtServFin, *cdsPeriodo);
    });
    // The billed total is named TOTDIAFAT in this set but TOTDIA in cdsOrdFatu.
    CalculaTotaisDia(*cdsHrTrab, QStringLiteral("TOTDIAFAT"), QStringLiteral("TOTDIATUR"));
    CalculaTotaisDia(*cdsOrdFatu, QStringLiteral("TOTDIA"), QStringLiteral("TOTDIATUR"));
}

// Overwrites both totals in each row and leaves the set on its first row. An empty set is at eof
// at once, so nothing is edited.
void TfrmRelContServAss::CalculaTotaisDia(RecordSet& set, const QString& billedTotal,
                                          const QString& servedTotal) {
    set.disableControls();
    set.first();
    while (!set.eof()) {
        set.edit();
        set.field(billedTotal).setAsString(dayTotal(set, QStringLiteral("FAT")));
        set.field(servedTotal).setAsString(dayTotal(set, QStringLiteral("TUR")));
        set.post();
        set.next();
    }
    set.first();
    set.enableControls();
}

} // namespace csa

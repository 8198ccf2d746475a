#include "csa/contracts/calls.h"
#include "csa/data/datetime.h"
#include "csa/lib/consiste.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbedit.h"
#include "lookup_support.h"

#include <QLineEdit>

namespace csa {

namespace {

constexpr qint64 kDaysBackWithoutPermission = 7;

} // namespace

// A new date voids the employee, whose agenda depends on it. The page loader's own writes of the box
// are not changes of the date.
void TfrmContServAss::depDtServicoChange() {
    if (m_mostrandoData || !isEditing(cdsServPres->state()))
        return;
    edtDiaSemana->clear();
    dbeCdFunc->clear();
    cdsServPres->field(QStringLiteral("CDFUNC")).clear();
    if (!depDtServico->isValidDate())
        return;
    const QDate date = depDtServico->date();
    cdsServPres->field(QStringLiteral("DTSERVPREST")).setAsDateTime(wallClock(date));
    // The box holds a date only once its eight digits, the four of the year among them, are typed.
    edtDiaSemana->setText(Consiste::NomeSemana(date));
}

// A new CSA takes a date with an agenda, at most 7 days back (unless the operator holds "ACSA") and not
// in the future.
void TfrmContServAss::depDtServicoExit() {
    const RecordSet::State state = cdsServPres->state();
    const QDate date = depDtServico->date();
    if (state == RecordSet::State::Insert || (date.isValid() && state == RecordSet::State::Edit))
        cdsServPres->field(QStringLiteral("DTSERVPREST")).setAsDateTime(wallClock(date));
    if (state != RecordSet::State::Insert || depDtServico->isEmptyText())
        return;
    depDtServico->check();
    checkOnDataPage(depDtServico, false, [&] {
        calls::GetProposta(*netContServAss, this, {}, kAnyValue, {}, kAnyValue, {}, kAnyValue, {}, kAnyValue,
                           wallClock(date), *cdsProposta);
        if (cdsProposta->isEmpty())
            Consiste::MensErro(msgPadrao.Msg(QStringLiteral("DtServ_Inv")));
        const QDate now = today();
        if (date.daysTo(now) > kDaysBackWithoutPermission && !temAcesso())
            Consiste::MensErro(msgPadrao.Msg(QStringLiteral("Prazo_Inv")));
        if (date > now)
            Consiste::MensErro(msgPadrao.Msg(QStringLiteral("DtServ<")));
    });
}

} // namespace csa

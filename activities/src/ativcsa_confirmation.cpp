#include "activity_description.h"
#include "csa/activities/service_record_key.h"
#include "csa/activities/tfrmativcsa.h"
#include "csa/contracts/calls.h"
#include "csa/data/datetime.h"
#include "csa/lib/busy.h"
#include "csa/lib/consiste.h"
#include "csa/lib/tadoibquery.h"
#include "csa/module/module_state.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tnumberedit.h"
#include "hour_value.h"
#include "main_window.h"

namespace csa {

namespace {

const QStringList kScheduleItemKeys{QStringLiteral("CDFILIAL"), QStringLiteral("CDPROJETO"),
                                    QStringLiteral("NRBASELINEPR"), QStringLiteral("CDVERCRONPRJ"),
                                    QStringLiteral("CDSEQCRONPRJ")};

// The display of a record set's bound controls stays frozen while it lives.
class FrozenDisplay {
public:
    explicit FrozenDisplay(RecordSet& set)
        : m_set(set) {
        m_set.disableControls();
    }
    ~FrozenDisplay() { m_set.enableControls(); }
    FrozenDisplay(const FrozenDisplay&) = delete;
    FrozenDisplay& operator=(const FrozenDisplay&) = delete;

private:
    RecordSet& m_set;
};

bool isProject() {
    return Cli_kov01503::stTipoAtiv == QLatin1String("PROJETO");
}

bool isGeneral() {
    return Cli_kov01503::stTipoAtiv == QLatin1String("GERAIS");
}

QDateTime dateAndHour(const TDateEditPlus* date, const TMaskEdit* hour) {
    return wallClock(date->date(), hour_value::timeOf(hour->value()));
}

void copyField(RecordSet& target, RecordSet& source, const QString& name, const QString& sourceName) {
    target.field(name).setValue(source.field(sourceName).value());
}

void copyField(RecordSet& target, RecordSet& source, const QString& name) {
    copyField(target, source, name, name);
}

} // namespace

// The first failing step shows its message and keeps the dialog open with its entries.
void TfrmAtivCSA::sbtConfirmaClick() {
    TfrmContServAss& main = activityMainWindow();
    checkEntries();
    const QDateTime start = dateAndHour(depInic, medHrInic);
    const QDateTime end = dateAndHour(depFin, medHrFin);
    // The first instant after the day that follows the service date.
    const QDateTime limit = main.cdsServPres->field(QStringLiteral("DTSERVPREST")).asDateTime().addDays(2);
    checkSpan(start, end, limit);
    checkServer(main, start);
    scanOverlaps(main, start, end);
    writeActivity(main, start, end);
    storeActivities(main);
    done(Accepted);
}

void TfrmAtivCSA::checkEntries() const {
    if (depInic->isEmptyText())
        fail(depInic, QStringLiteral("dtini_dev"));
    depInic->check();
    if (medHrInic->value().isEmpty())
        fail(medHrInic, QStringLiteral("hrini_dev"));
    checkHour(medHrInic);
    if (depFin->isEmptyText())
        fail(depFin, QStringLiteral("dtfin_dev"));
    depFin->check();
    if (medHrFin->value().isEmpty())
        fail(medHrFin, QStringLiteral("hrfin_dev"));
    checkHour(medHrFin);
    if (isProject()) {
        if (nbePerc->GetNumber() == 0)
            fail(nbePerc, QStringLiteral("perc_dev>0"));
        checkPercentRange();
    }
}

// The start is tested against the limit only while its date could be typed (the pre-fill fixes it).
void TfrmAtivCSA::checkSpan(const QDateTime& start, const QDateTime& end, const QDateTime& limit) const {
    if (start >= end)
        fail(depFin, QStringLiteral("dtini>dtfin"));
    if (start >= limit && depInic->isEnabled())
        fail(depInic, QStringLiteral("dt_ini_inf_n_dev"));
    if (end >= limit)
        fail(depFin, QStringLiteral("dt_fin_inf_n_dev"));
}

// Another activity of the employee already holds the start.
void TfrmAtivCSA::checkServer(TfrmContServAss& main, QDateTime start) const {
    const ServiceRecordKey key = currentServiceRecordKey(*main.cdsServPres);
    const BusyScope indicator(&main, BusyReading);
    calls::GetVdAtiv(*main.netContServAss, &main, key.E, key.F, key.C, key.N, key.D, start, *main.cdsVdAtiv,
                     calls::Busy::Skip);
    if (!main.cdsVdAtiv->isEmpty())
        fail(depInic, QStringLiteral("ativ_j_cad"));
}

// An activity of the page's list holds the new start or the new end, both bounds included. Only the two
// ends are tested: a new activity that encloses one of the list passes.
void TfrmAtivCSA::scanOverlaps(TfrmContServAss& main, const QDateTime& start, const QDateTime& end) const {
    RecordSet& list = *main.cdsAtivCSA;
    const FrozenDisplay frozen(list);
    const Field listStart = list.field(QStringLiteral("DTHRINIAPROCSA"));
    const Field listEnd = list.field(QStringLiteral("DTHRFIMAPROCSA"));
    for (list.first(); !list.eof(); list.next()) {
        const QDateTime s = listStart.asDateTime();
        const QDateTime f = listEnd.asDateTime();
        if (f >= start && s <= start) {
            list.last();
            fail(depInic, QStringLiteral("ativ_hr"));
        }
        if (f >= end && s <= end) {
            list.last();
            fail(depFin, QStringLiteral("ativ_hr"));
        }
    }
}

// The new activity as a row of the page's list; a refused post takes the row out again.
void TfrmAtivCSA::writeActivity(TfrmContServAss& main, const QDateTime& start, const QDateTime& end) const {
    RecordSet& list = *main.cdsAtivCSA;
    RecordSet& servPres = *main.cdsServPres;
    list.append();
    try {
        for (const char* name : {"CDEMPRESA", "CDFUNC", "NRSERVPREST", "CDCLIENTE", "DTSERVPREST"})
            copyField(list, servPres, QString::fromLatin1(name));
        list.field(QStringLiteral("DTHRINIAPROCSA")).setAsDateTime(start);
        list.field(QStringLiteral("DTHRFIMAPROCSA")).setAsDateTime(end);
        list.field(QStringLiteral("VRPERCCONCL")).setAsFloat(nbePerc->GetNumber());
        if (isProject()) {
            for (const QString& name : kScheduleItemKeys)
                copyField(list, *main.cdsAtivProj, name);
            list.field(QStringLiteral("IDCSAFATURADA")).setAsString(QStringLiteral("S"));
        } else if (isGeneral()) {
            copyField(list, *main.qryAtivGer, QStringLiteral("CDATIVGERALCSA"));
            copyField(list, *main.qryAtivGer, QStringLiteral("IDCSAFATURADA"),
                      QStringLiteral("IDATIVCSAFATURA"));
        }
        list.post();
    } catch (...) {
        list.cancel();
        throw;
    }
}

// The list's changes go to the server, so that the activity outlives the next load of the list, and the
// new row shows its description at once. A refusal takes the row out of the list again and keeps the
// dialog open.
void TfrmAtivCSA::storeActivities(TfrmContServAss& main) const {
    RecordSet& list = *main.cdsAtivCSA;
    try {
        calls::SetAtivCSA(*main.netContServAss, &main, list.changePacket());
    } catch (...) {
        list.cancelUpdates();
        throw;
    }
    list.mergeChangeLog();
    showStoredDescription(list, originDescription(main, Cli_kov01503::stTipoAtiv));
}

} // namespace csa

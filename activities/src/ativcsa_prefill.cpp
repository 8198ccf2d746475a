#include "csa/activities/service_record_key.h"
#include "csa/activities/tfrmativcsa.h"
#include "csa/contracts/calls.h"
#include "csa/data/datetime.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdateeditplus.h"
#include "hour_value.h"
#include "main_window.h"

namespace csa {

namespace {

// Every activity of the CSA counts while it lives: the billed-only filter of cdsAtivCSAAux is off and
// is switched on again whichever way the scope ends.
class AllActivities {
public:
    explicit AllActivities(RecordSet& aux)
        : m_aux(aux) {
        m_aux.setFiltered(false);
    }
    ~AllActivities() { m_aux.setFiltered(true); }
    AllActivities(const AllActivities&) = delete;
    AllActivities& operator=(const AllActivities&) = delete;

private:
    RecordSet& m_aux;
};

// A new activity starts one minute after the last one ends, its seconds ignored.
QDateTime startAfter(const QDateTime& lastEnd) {
    const QTime end = lastEnd.time();
    return wallClock(lastEnd.date(), QTime(end.hour(), end.minute())).addSecs(60);
}

// The end of the last activity in the order the server delivered them; null when there is none or the
// last one has no end recorded, which leaves nothing to start after.
QDateTime lastEnd(RecordSet& aux) {
    if (aux.isEmpty())
        return {};
    aux.last();
    return aux.field(QStringLiteral("DTHRFIMAPROCSA")).asDateTime();
}

} // namespace

// The start is proposed from the activities recorded so far: the service date for the first one, else
// one minute after the last one ends, with its hour fixed. The start date is fixed either way and the
// end date starts equal to it.
void TfrmAtivCSA::FormActivate() {
    TfrmContServAss& main = activityMainWindow();
    const ServiceRecordKey key = currentServiceRecordKey(*main.cdsServPres);
    RecordSet& aux = *main.cdsAtivCSAAux;
    calls::GetAtivCSA(*main.netContServAss, &main, key.E, key.D, key.F, key.C, key.N, aux);

    const AllActivities unfiltered(aux);
    QDate start = key.D.date();
    if (const QDateTime end = lastEnd(aux); !end.isNull()) {
        const QDateTime next = startAfter(end);
        start = next.date();
        medHrInic->setValue(hour_value::valueOf(next.time()));
        medHrInic->setEnabled(false);
    }
    depInic->setDate(start);
    depFin->setDate(start);
    depInic->setEnabled(false);
}

} // namespace csa

/*
 * Works out the text that a just stored activity shows in the list and puts it into the row
 * without leaving a pending change.
 */
#include "activity_description.h"

#include "csa/lib/tadoibquery.h"
#include "csa/services/tfrmcontservass.h"

namespace csa {

QString originDescription(TfrmContServAss& main, const QString& kind) {
    if (kind == QLatin1String("PROJETO"))
        return main.cdsAtivProj->field(QStringLiteral("DSITCRONOPRJ")).asString();
    if (kind == QLatin1String("GERAIS"))
        return main.qryAtivGer->field(QStringLiteral("NMATIVGERALCSA")).asString();
    return {};
}

void showStoredDescription(RecordSet& list, const QString& description) {
    Field shown = list.field(QStringLiteral("DSATIVCSA"));
    // A row that already has a description keeps it.
    if (description.isEmpty() || !shown.asString().isEmpty())
        return;
    list.edit();
    shown.setAsString(description);
    list.post();
    // Without the merge, the next changePacket() would carry this edit.
    list.mergeChangeLog();
}

} // namespace csa

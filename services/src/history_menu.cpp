/*
 * Fetches the change history of the current CSA into a record set local to the call, turns each
 * row into a line of display text and shows the lines in a modal dialog. The wording of a change
 * comes from historyChangeText, which gets the message catalog through a callback.
 */
#include "csa/activities/service_record_key.h"
#include "csa/contracts/calls.h"
#include "csa/contracts/layouts.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/services/tfrmhistcsa.h"
#include "history_texts.h"

namespace csa {

namespace {

QString csaCaption(RecordSet& list) {
    // One arg call with all four values fills the places in a single pass, so a "%1" inside a name
    // is shown as it is and not replaced.
    return QStringLiteral("CSA %1 de %2 em %3, %4")
        .arg(list.field(QStringLiteral("NRSERVPREST")).asString(),
             list.field(QStringLiteral("NMFUNC")).asString(),
             list.field(QStringLiteral("NMFANTCLIE")).asString(),
             list.field(QStringLiteral("DTSERVPREST")).asDateTime().toString(QStringLiteral("dd/MM/yyyy")));
}

} // namespace

// "Histórico da CSA": reads the current CSA's history from the server and shows it, newest first.
void TfrmContServAss::mnuHistoricoClick() {
    const ServiceRecordKey key = currentServiceRecordKey(*cdsServPres);
    RecordSet history(QStringLiteral("cdsHistServPres"), layouts::cdsHistServPres());
    calls::GetHistServPres(*netContServAss, this, key.E, key.F, key.C, key.D, key.N, history);
    const auto verdictText = [this](const QString& code) { return msgPadrao.Msg(code); };
    QList<HistoryLine> lines;
    // Lines keep the order in which the rows arrived; nothing is sorted here. With no rows the
    // dialog still opens, with an empty list.
    for (int row = 0; row < history.recordCount(); ++row) {
        const auto value = [&history, row](const char* field) {
            return history.valueAt(row, history.fieldIndex(QString::fromLatin1(field)));
        };
        lines << HistoryLine{value("DTHRHIST").toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                             value("CDOPERADOR").toString(),
                             historyChangeText(value("IDEVENTOHIST").toString(),
                                               value("DSANTERIORHIST").toString(),
                                               value("DSNOVOHIST").toString(), verdictText),
                             value("DSENDERECOHIST").toString()};
    }
    TfrmHistCSA dialog(csaCaption(*cdsServPres), lines, this);
    dialog.exec();
}

} // namespace csa

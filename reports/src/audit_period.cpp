/*
 * Checks the two audit dates at two moments: when a box is left, where an empty date passes, and
 * before the audit report's query, where both must be filled.
 */
#include "csa/lib/consiste.h"
#include "csa/reports/tfrmrelcontservass.h"
#include "csa/widgets/tdateeditplus.h"

namespace csa {

// An empty message means the box passed. The DT_INV text begins with a space, so an entry shown as
// 31/02/2024 reads "31/02/2024" não é uma data válida.
void TfrmRelContServAss::vd_DataAud(TDateEditPlus* box, bool emptyIsError, const QString& emptyKey) {
    QString message;
    if (box->isEmptyText()) {
        if (emptyIsError)
            message = msgPadrao.Msg(emptyKey);
    } else if (!box->isValidDate()) {
        message = QLatin1Char('"') + box->displayText() + QLatin1Char('"') +
                  msgPadrao.Msg(QStringLiteral("DT_INV"));
    }
    if (message.isEmpty())
        return;
    box->setFocus();
    Consiste::MensErro(message);
}

void TfrmRelContServAss::vd_DataIniAud(bool emptyIsError) {
    vd_DataAud(depDtIniAud, emptyIsError, QStringLiteral("DTINI_INF"));
}

void TfrmRelContServAss::vd_DataFinAud(bool emptyIsError) {
    vd_DataAud(depDtFinAud, emptyIsError, QStringLiteral("DTFIN_INF"));
}

// Equal dates pass, which allows a period of one day.
void TfrmRelContServAss::vd_Data() {
    if (depDtFinAud->date() < depDtIniAud->date()) {
        depDtIniAud->setFocus();
        Consiste::MensErro(msgPadrao.Msg(QStringLiteral("DTINI_>_DTFIN")));
    }
}

void TfrmRelContServAss::depDtIniAudExit() {
    vd_DataIniAud(false);
}

void TfrmRelContServAss::depDtFinAudExit() {
    vd_DataFinAud(false);
}

} // namespace csa

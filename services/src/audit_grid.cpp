#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdbgrid.h"

#include <QLabel>
#include <QPainter>

namespace csa {

namespace {

const QString kSituation = QStringLiteral("IDSITSERVPREST");
const QString kVerdict = QStringLiteral("IDRESUAUDITCSA");
const QString kCompliant = QStringLiteral("CO");
const QString kNotCompliant = QStringLiteral("NC");

constexpr int kSituationLeft = 4;
constexpr int kVerdictLeft = 40;

} // namespace

// Columns 1 and 2 show pictures instead of their codes: the cell's own drawing is covered with its
// background and the legend's picture goes on top, its transparent (olive) parts showing that background.
void TfrmContServAss::dbgPadraoDrawColumnCell(QPainter& painter, const QRect& rect,
                                              const DrawCellInfo& cell) const {
    if (cdsServPres->isEmpty())
        return;
    const QLabel* legend = nullptr;
    int left = 0;
    if (cell.fieldName == kSituation) {
        const QString situation = cell.value(kSituation).toString();
        if (situation == QLatin1String("R") || !cell.value(QStringLiteral("NRSEQUCHT")).toString().isEmpty())
            legend = imgVermelho;
        else if (situation == QLatin1String("C"))
            legend = imgAmarelo;
        else
            legend = imgVerde;
        left = kSituationLeft;
    } else if (cell.fieldName == kVerdict) {
        const QString verdict = cell.value(kVerdict).toString();
        legend = verdict == kNotCompliant ? imgCancela : verdict == kCompliant ? imgConforme : nullptr;
        left = kVerdictLeft;
    } else {
        return;
    }
    painter.fillRect(rect, cell.background);
    if (!legend)
        return;
    const QPixmap picture = legend->pixmap();
    painter.setClipRect(rect);
    painter.drawPixmap(rect.left() + left, rect.top(), picture);
}

QString TfrmContServAss::cdsServPresIDRESUAUDITCSAGetText(const Field& field, bool) const {
    const QString code = field.asString();
    return code == kCompliant || code == kNotCompliant ? msgPadrao.Msg(code) : QString();
}

void TfrmContServAss::cdsServPresIDRESUAUDITCSASetText(Field& field, const QString& text) const {
    for (const QString& code : {kCompliant, kNotCompliant}) {
        if (text == msgPadrao.Msg(code)) {
            field.setAsString(code);
            return;
        }
    }
}

// Grid editing is on exactly on the verdict column of a record open to the operator for audit.
void TfrmContServAss::dbgPadraoColEnter() {
    const Field selected = dbgPadrao->selectedField();
    dbgPadrao->setEditing(selected.isValid() && selected.name() == kVerdict && abertoParaAuditoria());
    dtsPadraoStateChange();
}

// On the verdict column C and N (in either case) record the verdict; every other typed character is
// dropped. Control keys (Tab, Enter, Escape) keep their grid meaning.
void TfrmContServAss::dbgPadraoKeyPress(QObject*, QChar& key) {
    const Field selected = dbgPadrao->selectedField();
    if (!selected.isValid() || selected.name() != kVerdict)
        return;
    const QChar upper = key.toUpper();
    if (upper != QLatin1Char('C') && upper != QLatin1Char('N')) {
        if (key.isPrint())
            key = QChar();
        return;
    }
    if (cdsServPres->state() == RecordSet::State::Browse)
        dtsPadrao->edit(); // a refusal of the edit guard ends the key silently
    dbgPadraoColEnter();
    cdsServPres->field(kVerdict).setAsString(upper == QLatin1Char('N') ? kNotCompliant : kCompliant);
    dbgPadraoColEnter();
}

// No observation is typed for a CSA marked "NR".
void TfrmContServAss::dbmObservAuditKeyPress(QObject*, QChar& key) {
    if (cdsServPres->field(kVerdict).asString() == QLatin1String("NR"))
        key = QChar();
}

} // namespace csa

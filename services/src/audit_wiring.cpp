/*
 * Ties the audit rules to the record set, the list grid and the observation memo. Record set hooks
 * run around editing and posting, while the text pair converts the verdict between code and
 * catalog text.
 */
#include "csa/lib/guard.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdbgrid.h"
#include "csa/widgets/tdbmemo.h"

namespace csa {

void TfrmContServAss::connectAuditAndSaving() {
    // These hooks are assigned, not connected: a later assignment to the same hook would replace
    // the rule set here.
    cdsServPres->beforeEdit = [this](RecordSet&) { cdsServPresBeforeEdit(); };
    cdsServPres->beforePost = [this](RecordSet&) { cdsServPresBeforePost(); };
    cdsServPres->afterPost = [this](RecordSet&) { cdsServPresAfterPost(); };
    cdsServPres->setGetText(QStringLiteral("IDRESUAUDITCSA"), [this](const Field& field, bool display) {
        return cdsServPresIDRESUAUDITCSAGetText(field, display);
    });
    cdsServPres->setSetText(QStringLiteral("IDRESUAUDITCSA"), [this](Field& field, const QString& text) {
        cdsServPresIDRESUAUDITCSASetText(field, text);
    });

    dbgPadrao->setDrawCell([this](QPainter& painter, const QRect& rect, const DrawCellInfo& cell) {
        dbgPadraoDrawColumnCell(painter, rect, cell);
    });
    connect(dbgPadrao, &TDBGrid::colEnter, this, guarded([this] { dbgPadraoColEnter(); }));
    // The key arrives by reference, so a handler drops a character by blanking it.
    dbgPadrao->setKeyPress([this](QObject* sender, QChar& key) { dbgPadraoKeyPress(sender, key); });
    dbmObservAudit->setKeyPress([this](QObject* sender, QChar& key) { dbmObservAuditKeyPress(sender, key); });
}

} // namespace csa

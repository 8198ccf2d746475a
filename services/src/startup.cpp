#include "csa/contracts/calls.h"
#include "csa/forms/page_control.h"
#include "csa/lib/consiste.h"
#include "csa/lib/guard.h"
#include "csa/lib/orvane.h"
#include "csa/lib/tadoibquery.h"
#include "csa/net/tnetconnection.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbedit.h"
#include "csa/widgets/tdbrichedit.h"
#include "csa/widgets/tformatpanel.h"

#include <QToolButton>

namespace csa {

namespace {

// Reads a permission query afresh for the signed-on operator.
void readPermission(TADOIBQuery& query) {
    query.Close();
    query.ParamByName(QStringLiteral("P_CDOPERADOR")).setAsString(Orvane::Operador());
    query.Open();
}

// The handlers of this concern: the description's change and keys, the list's record-set events, the
// filter commands, the description page entry and the list page's entry.
void connectBrowseHandlers(TfrmContServAss& form) {
    TfrmContServAss* self = &form;
    QObject::connect(self->dbrDescServ, &TDBRichEdit::changed, self,
                     guarded([self] { self->dbrDescServChange(); }));
    self->fpnDescServ->setEditor(self->dbrDescServ);
    self->dbrDescServ->setKeyPress(
        [self](QObject* sender, QChar& key) { self->dbrDescServKeyPress(sender, key); });
    self->dbeReferencia->setKeyPress(
        [self](QObject* sender, QChar& key) { self->dbeReferenciaKeyPress(sender, key); });
    // The editor takes input while it holds a description; whether a change is kept is up to the
    // before-edit hook.
    QObject::connect(self->cdsDescServPres, &RecordSet::stateChanged, self, guarded([self](RecordSet::State) {
                         self->dbrDescServ->setEnabled(self->cdsDescServPres->isActive());
                     }));
    self->cdsDescServPres->beforeEdit = [self](RecordSet&) { self->cdsDescServPresBeforeEdit(); };

    self->cdsServPres->afterOpen = [self](RecordSet&) { self->cdsServPresAfterOpen(); };
    self->cdsServPres->afterScroll = [self](RecordSet&) { self->cdsServPresAfterScroll(); };

    QObject::connect(self->sbtFiltrar, &QToolButton::clicked, self,
                     guarded([self](bool) { self->sbtFiltrarClick(); }));
    QObject::connect(self->mnuFiltrar, &QAction::triggered, self,
                     guarded([self](bool) { self->mnuFiltrarClick(); }));
    // The page entry runs this window's handler instead of the base's plain page switch.
    QObject::disconnect(self->mnuDescricao, &QAction::triggered, self, nullptr);
    QObject::connect(self->mnuDescricao, &QAction::triggered, self,
                     guarded([self](bool) { self->mnuDescricaoClick(); }));
    // The list page is entered whenever it becomes the active page.
    QObject::connect(self->pgcPadrao, &QTabWidget::currentChanged, self, guarded([self](int) {
                         if (self->pgcPadrao->activePage() == self->tshFolhaDados)
                             self->tshFolhaDadosEnter();
                     }));
}

} // namespace

// An error of a step is shown by the caller (createForm) and skips the steps after it.
void TfrmContServAss::FormCreate() {
    TfrmPadrao::FormCreate();
    connectBrowseHandlers(*this);
    netContServAss->open();
    boFiltroCriado = false;
    readPermission(*qryAcesso);
    readPermission(*qryAuditoria);
    calls::GetDataServ(*netContServAss, this, *cdsDataServ);
    depAtivFut->setDate(QDate());
}

void TfrmContServAss::FormActivate() {
    sbtFiltrar->setEnabled(true);
    mnuFiltrar->setEnabled(true);
}

bool TfrmContServAss::temAcesso() const {
    return !qryAcesso->IsEmpty();
}

bool TfrmContServAss::temAuditoria() const {
    return !qryAuditoria->IsEmpty();
}

bool TfrmContServAss::abertoParaAuditoria() const {
    if (!temAuditoria())
        return false;
    const QString auditor = cdsServPres->field(QStringLiteral("CDOPERAUDITCSA")).asString();
    return Consiste::EmptyString(auditor) || auditor == Orvane::Operador();
}

} // namespace csa

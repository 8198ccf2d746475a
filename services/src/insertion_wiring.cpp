/*
 * Connects the boxes and search buttons used for entering a CSA to the form's handlers. Typing
 * reaches a Change handler, leaving a box reaches its Exit handler, and a search calls one handler
 * before it and one after. The widgets and qryCliente must exist before connectInsertion runs. It
 * should run once per form: a second run would connect the signals again and call their handlers
 * twice.
 */
#include "csa/lib/guard.h"
#include "csa/lib/tadoibquery.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tbtnpesquisa.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbedit.h"

namespace csa {

namespace {

using Form = TfrmContServAss;

// Takes the handlers as member pointers, so that a button's pair fits on one line. The button
// keeps the raw form pointer in its callbacks, so the form must still exist whenever a search
// runs.
void onSearch(Form* form, TBtnPesquisa* button, void (Form::*before)(QObject*, bool&),
              void (Form::*after)(QObject*)) {
    // `proceed` is handed on by reference, so what the handler writes to it reaches the button.
    button->beforePesq = [form, before](QObject* sender, bool& proceed) { (form->*before)(sender, proceed); };
    button->afterPesq = [form, after](QObject* sender) { (form->*after)(sender); };
}

void onChange(Form* form, TDBEdit* box, void (Form::*handler)()) {
    // The form is the context object, so the connection ends with the form. The guard is added
    // here because, unlike the exit event, the change signal is not described as raised inside
    // one.
    QObject::connect(box, &TDBEdit::changed, form, guarded([form, handler] { (form->*handler)(); }));
}

// The exit event is raised inside the box's own guard.
void onExit(Form* form, TEdit* box, void (Form::*handler)()) {
    QObject::connect(box, &TEdit::exited, form, [form, handler] { (form->*handler)(); });
}

} // namespace

void TfrmContServAss::connectInsertion() {
    // The date box has its own signal, which carries the new date. The handler takes no argument,
    // so the lambda drops the date.
    connect(depDtServico, &TDateEditPlus::dateChanged, this,
            guarded([this](QDate) { depDtServicoChange(); }));
    onExit(this, depDtServico, &Form::depDtServicoExit);

    onSearch(this, btpFuncionario, &Form::btpFuncionarioBeforePesq, &Form::btpFuncionarioAfterPesq);
    onSearch(this, btpCliente, &Form::btpClienteBeforePesq, &Form::btpClienteAfterPesq);
    onSearch(this, btpLicUso, &Form::btpLicUsoBeforePesq, &Form::btpLicUsoAfterPesq);
    onSearch(this, btpRepClie, &Form::btpRepClieBeforePesq, &Form::btpRepClieAfterPesq);
    onSearch(this, btpProposta, &Form::btpPropostaBeforePesq, &Form::btpPropostaAfterPesq);
    onSearch(this, btpTipoServ, &Form::btpTipoServBeforePesq, &Form::btpTipoServAfterPesq);
    onSearch(this, btpProjeto, &Form::btpProjetoBeforePesq, &Form::btpProjetoAfterPesq);
    onSearch(this, btpBaseLine, &Form::btpBaseLineBeforePesq, &Form::btpBaseLineAfterPesq);
    // The text of this field is computed by the form each time it is asked for; `display` is
    // passed on to the handler.
    qryCliente->setGetText(QStringLiteral("NRINSJURCLIE"), [this](const Field& field, bool display) {
        return qryClienteNRINSJURCLIEGetText(field, display);
    });

    onChange(this, dbeCdFunc, &Form::dbeCdFuncChange);
    onChange(this, dbeCdCliente, &Form::dbeCdClienteChange);
    onChange(this, dbeNrLicUso, &Form::dbeNrLicUsoChange);
    onChange(this, dbeCdRepClie, &Form::dbeCdRepClieChange);
    onChange(this, dbeNmRepClie, &Form::dbeNmRepClieChange);
    onChange(this, dbeNrProp, &Form::dbeNrPropChange);
    onChange(this, dbeNrVersProp, &Form::dbeNrVersPropChange);
    onChange(this, dbeCdTipoServ, &Form::dbeCdTipoServChange);
    onChange(this, dbeCdProjeto, &Form::dbeCdProjetoChange);

    // The two lists of boxes differ: dbeNmRepClie has only a change handler, dbeCdBaseLine only an
    // exit handler.
    onExit(this, dbeCdFunc, &Form::dbeCdFuncExit);
    onExit(this, dbeCdCliente, &Form::dbeCdClienteExit);
    onExit(this, dbeNrLicUso, &Form::dbeNrLicUsoExit);
    onExit(this, dbeCdRepClie, &Form::dbeCdRepClieExit);
    onExit(this, dbeNrProp, &Form::dbeNrPropExit);
    onExit(this, dbeNrVersProp, &Form::dbeNrVersPropExit);
    onExit(this, dbeCdTipoServ, &Form::dbeCdTipoServExit);
    onExit(this, dbeCdProjeto, &Form::dbeCdProjetoExit);
    onExit(this, dbeCdBaseLine, &Form::dbeCdBaseLineExit);
}

} // namespace csa

#include "csa/contracts/calls.h"
#include "csa/data/datetime.h"
#include "csa/forms/page_control.h"
#include "csa/lib/consiste.h"
#include "csa/lib/tadoibquery.h"
#include "csa/module/module_state.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbedit.h"
#include "lookup_support.h"
#include "switch_off.h"

// The checks on leaving a code box. Each brings the typed code to its stored width first (so that the
// field's change rule runs before the name is written), proves it on the general database, then asks the
// server for the employee's agenda where the reference depends on it. An empty box passes: a reference
// is never demanded here. A failure leaves the padded code in the record.
namespace csa {

namespace {

bool blank(const Field& field) {
    return Consiste::EmptyString(field.asString());
}

// Pads the code of `field` with zeros on the left to its stored width and writes it back.
void pad(Field field, int width) {
    field.setAsString(Consiste::Ajusta(field.asString(), width));
}

} // namespace

void TfrmContServAss::dbeCdFuncExit() {
    Vd_Funcionario();
}

void TfrmContServAss::Vd_Funcionario() {
    Field code = cdsServPres->field(QStringLiteral("CDFUNC"));
    if (cdsServPres->state() != RecordSet::State::Insert || blank(code))
        return;
    checkOnDataPage(dbeCdFunc, true, [&] {
        pad(code, 10);
        reopenQuery(*qryFuncionario, {{"P_CDFUNC", code.asString()}, {"P_TCDFUNC", QString()}});
        if (qryFuncionario->IsEmpty())
            Consiste::MensErro(msgPadrao.Msg(QStringLiteral("Func_Not")));
        copyFields(*cdsServPres, *qryFuncionario, {{"NMFUNC", "NMFUNC"}});
        // The lookup knows only the employees of company "01": the CSA is of that company.
        cdsServPres->field(QStringLiteral("CDEMPRESA")).setAsString(QStringLiteral("01"));
        calls::GetProposta(*netContServAss, this, {}, kAnyValue, {}, kAnyValue, {}, kAnyValue,
                           code.asString(), {}, wallClock(depDtServico->date()), *cdsProposta);
        if (cdsProposta->isEmpty())
            Consiste::MensErro(msgPadrao.Msg(QStringLiteral("Func_Inv")));
    });
}

// The project list follows the client in every record state, once the client (if any) passed.
void TfrmContServAss::dbeCdClienteExit() {
    Vd_Cliente();
}

void TfrmContServAss::Vd_Cliente() {
    Field number = cdsServPres->field(QStringLiteral("NRINSJURCLIE"));
    if (cdsServPres->state() == RecordSet::State::Insert && !blank(number)) {
        checkOnDataPage(dbeCdCliente, false, [&] {
            number.setAsString(Consiste::Ajusta_Inscricao(number.asString()));
            reopenQuery(*qryCliente, {{"P_NRINSJURCLIE", number.asString()}, {"P_TNRINSJURCLIE", QString()}});
            if (qryCliente->IsEmpty())
                Consiste::MensErro(msgPadrao.Msg(QStringLiteral("Clie_Not")));
            const QString personType = qryCliente->field(QStringLiteral("IDTPIJURCLIE")).asString();
            cdsServPres->field(QStringLiteral("IDTPIJURCLIE")).setAsString(personType);
            // Masking the box changes its text, which runs the client rule: the client is written after.
            number.setEditMask(Consiste::PictPess(personType));
            copyFields(*cdsServPres, *qryCliente, {{"CDCLIENTE", "CDCLIENTE"}, {"NMFANTCLIE", "NMFANTCLIE"}});
            calls::GetProposta(*netContServAss, this, {}, kAnyValue, {}, kAnyValue,
                               fieldText(*cdsServPres, "CDCLIENTE"), {}, fieldText(*cdsServPres, "CDFUNC"),
                               {}, wallClock(depDtServico->date()), *cdsProposta);
            if (cdsProposta->isEmpty())
                Consiste::MensErro(msgPadrao.Msg(QStringLiteral("Clie_Inv")));
        });
    }
    AtualizaProjetos();
}

void TfrmContServAss::dbeNrLicUsoExit() {
    Vd_LicUso();
}

void TfrmContServAss::Vd_LicUso() {
    Field code = cdsServPres->field(QStringLiteral("NRLICENCAUSO"));
    if (cdsServPres->state() != RecordSet::State::Insert || blank(code))
        return;
    checkOnDataPage(dbeNrLicUso, true, [&] {
        pad(code, 10);
        reopenQuery(*qryLicUso, {{"P_CDCLIENTE", cdsServPres->field(QStringLiteral("CDCLIENTE")).asString()},
                                 {"P_NRLICENCAUSO", code.asString()},
                                 {"P_TNRLICENCAUSO", QString()}});
        if (qryLicUso->IsEmpty())
            Consiste::MensErro(msgPadrao.Msg(QStringLiteral("LicUso_Not")));
        copyFields(*cdsServPres, *qryLicUso, {{"NMFANTLUSO", "NMFANTLUSO"}});
    });
}

// The name that the check writes must not empty the code, even with the focus already in the name box.
void TfrmContServAss::dbeCdRepClieExit() {
    const SwitchOff writingName(Cli_kov01500::boEdita);
    Vd_RepClie();
}

// A representative given by name alone (no code) needs no lookup.
void TfrmContServAss::Vd_RepClie() {
    Field code = cdsServPres->field(QStringLiteral("CDINTECLIE"));
    if (!isEditing(cdsServPres->state()) || blank(code))
        return;
    checkOnDataPage(dbeCdRepClie, false, [&] {
        pad(code, 2);
        reopenQuery(*qryRepClie,
                    {{"P_CDINTECLIE", code.asString()},
                     {"P_TCDINTECLIE", QString()},
                     {"P_CDCLIENTE", cdsServPres->field(QStringLiteral("CDCLIENTE")).asString()}});
        if (qryRepClie->IsEmpty())
            Consiste::MensErro(msgPadrao.Msg(QStringLiteral("RepClie_Not")));
        copyFields(*cdsServPres, *qryRepClie, {{"NMINTCLIENTE", "NMINTECLIE"}});
    });
}

// Leaving the proposal box on the data page ends the pause of the client and name rules that a proposal
// pick began.
void TfrmContServAss::dbeNrPropExit() {
    Vd_Proposta();
    if (!Cli_kov01500::boEdita && pgcPadrao->activePage() == tshFormulario)
        Cli_kov01500::boEdita = true;
}

// The proposal as the list shows it is composed here, from the number just proven and the version the
// record holds now (none when the number was typed, since typing it cleared the version).
void TfrmContServAss::Vd_Proposta() {
    Field number = cdsServPres->field(QStringLiteral("NRPROPOSKOV"));
    if (cdsServPres->state() != RecordSet::State::Insert || blank(number))
        return;
    checkOnDataPage(dbeNrProp, true, [&] {
        pad(number, 10);
        calls::GetProposta(*netContServAss, this, number.asString(), {}, {}, kAnyValue,
                           fieldText(*cdsServPres, "CDCLIENTE"), {}, fieldText(*cdsServPres, "CDFUNC"), {},
                           cdsServPres->field(QStringLiteral("DTSERVPREST")).asDateTime(), *cdsProposta);
        if (cdsProposta->isEmpty())
            Consiste::MensErro(msgPadrao.Msg(QStringLiteral("Prop_Not")));
        cdsServPres->field(QStringLiteral("PROPOSTA"))
            .setAsString(number.asString() + QStringLiteral(" - ") + fieldText(*cdsServPres, "NRVERPROPKOV"));
    });
}

void TfrmContServAss::dbeNrVersPropExit() {
    Vd_VersProp();
}

void TfrmContServAss::Vd_VersProp() {
    const Field version = cdsServPres->field(QStringLiteral("NRVERPROPKOV"));
    if (cdsServPres->state() != RecordSet::State::Insert || blank(version))
        return;
    checkOnDataPage(dbeNrVersProp, false, [&] {
        calls::GetProposta(*netContServAss, this, fieldText(*cdsServPres, "NRPROPOSKOV"), {},
                           version.asString(), {}, fieldText(*cdsServPres, "CDCLIENTE"), {},
                           fieldText(*cdsServPres, "CDFUNC"), {},
                           cdsServPres->field(QStringLiteral("DTSERVPREST")).asDateTime(), *cdsProposta);
        if (cdsProposta->isEmpty())
            Consiste::MensErro(msgPadrao.Msg(QStringLiteral("Vers_Not")));
    });
}

void TfrmContServAss::dbeCdTipoServExit() {
    Vd_TipoServ();
}

void TfrmContServAss::Vd_TipoServ() {
    Field code = cdsServPres->field(QStringLiteral("CDTIPOSERV"));
    if (!isEditing(cdsServPres->state()) || blank(code))
        return;
    checkOnDataPage(dbeCdTipoServ, false, [&] {
        pad(code, 3);
        calls::GetTipoServ(*netContServAss, this, code.asString(), {}, fieldText(*cdsServPres, "NRPROPOSKOV"),
                           fieldText(*cdsServPres, "NRVERPROPKOV"), fieldText(*cdsServPres, "CDCLIENTE"),
                           fieldText(*cdsServPres, "CDFUNC"), wallClock(depDtServico->date()), *cdsTipoServ);
        if (cdsTipoServ->isEmpty())
            Consiste::MensErro(msgPadrao.Msg(QStringLiteral("TipoServ_Not")));
        copyFields(
            *cdsServPres, *cdsTipoServ,
            {{"NMTIPOSERV", "NMTIPOSERV"}, {"NRSEQAGESERV", "NRSEQAGESERV"}, {"NRSERVCONT", "NRSERVCONT"}});
    });
}

} // namespace csa

#include "csa/contracts/calls.h"
#include "csa/data/datetime.h"
#include "csa/data/edit_mask.h"
#include "csa/lib/consiste.h"
#include "csa/lib/tadoibquery.h"
#include "csa/module/module_state.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbedit.h"
#include "lookup_support.h"

#include <initializer_list>
#include <utility>

// The search buttons of the references: before the list, the precondition and the list read afresh; after
// a pick, the row written into the record (the key first, so that its change rule empties the dependants
// before the name is written). A pick neither pads nor checks: the check runs when the box is left.
namespace csa {

void TfrmContServAss::btpFuncionarioBeforePesq(QObject* /*sender*/, bool& /*proceed*/) {
    if (depDtServico->isEmptyText()) {
        depDtServico->setFocus();
        Consiste::MensErro(msgPadrao.Msg(QStringLiteral("DtServ_Inf")));
    }
    reopenQuery(*qryFuncionario, {{"P_CDFUNC", QString()}, {"P_TCDFUNC", kAnyValue}});
}

void TfrmContServAss::btpClienteBeforePesq(QObject* /*sender*/, bool& /*proceed*/) {
    if (dbeCdFunc->text().isEmpty()) {
        dbeCdFunc->setFocus();
        Consiste::MensErro(msgPadrao.Msg(QStringLiteral("Func_Inf")));
    }
    reopenQuery(*qryCliente, {{"P_NRINSJURCLIE", QString()}, {"P_TNRINSJURCLIE", kAnyValue}});
}

void TfrmContServAss::btpLicUsoBeforePesq(QObject* /*sender*/, bool& /*proceed*/) {
    reopenQuery(*qryLicUso, {{"P_CDCLIENTE", fieldText(*cdsServPres, "CDCLIENTE")},
                             {"P_NRLICENCAUSO", QString()},
                             {"P_TNRLICENCAUSO", kAnyValue}});
}

void TfrmContServAss::btpRepClieBeforePesq(QObject* /*sender*/, bool& /*proceed*/) {
    reopenQuery(*qryRepClie, {{"P_TCDINTECLIE", kAnyValue},
                              {"P_CDINTECLIE", QString()},
                              {"P_CDCLIENTE", fieldText(*cdsServPres, "CDCLIENTE")}});
}

// The agenda of the record's employee at its client on the date of the date box, any proposal.
void TfrmContServAss::btpPropostaBeforePesq(QObject* /*sender*/, bool& /*proceed*/) {
    calls::GetProposta(*netContServAss, this, {}, kAnyValue, {}, kAnyValue,
                       fieldText(*cdsServPres, "CDCLIENTE"), {}, fieldText(*cdsServPres, "CDFUNC"), {},
                       wallClock(depDtServico->date()), *cdsProposta);
}

void TfrmContServAss::btpTipoServBeforePesq(QObject* /*sender*/, bool& /*proceed*/) {
    calls::GetTipoServ(*netContServAss, this, {}, kAnyValue, fieldText(*cdsServPres, "NRPROPOSKOV"),
                       fieldText(*cdsServPres, "NRVERPROPKOV"), fieldText(*cdsServPres, "CDCLIENTE"),
                       fieldText(*cdsServPres, "CDFUNC"), wallClock(depDtServico->date()), *cdsTipoServ);
}

void TfrmContServAss::btpFuncionarioAfterPesq(QObject* /*sender*/) {
    dtsPadrao->edit();
    copyFields(*cdsServPres, *qryFuncionario, {{"CDFUNC", "CDFUNC"}, {"NMFUNC", "NMFUNC"}});
    cdsServPres->field(QStringLiteral("CDEMPRESA")).setAsString(QStringLiteral("01"));
}

// The registration number stays as stored until the client check masks it.
void TfrmContServAss::btpClienteAfterPesq(QObject* /*sender*/) {
    dtsPadrao->edit();
    copyFields(*cdsServPres, *qryCliente,
               {{"NRINSJURCLIE", "NRINSJURCLIE"},
                {"CDCLIENTE", "CDCLIENTE"},
                {"IDTPIJURCLIE", "IDTPIJURCLIE"},
                {"NMFANTCLIE", "NMFANTCLIE"}});
    cdsServPres->field(QStringLiteral("CDEMPRESA")).setAsString(QStringLiteral("01"));
}

void TfrmContServAss::btpLicUsoAfterPesq(QObject* /*sender*/) {
    dtsPadrao->edit();
    copyFields(*cdsServPres, *qryLicUso, {{"NRLICENCAUSO", "NRLICENCAUSO"}, {"NMFANTLUSO", "NMFANTLUSO"}});
}

void TfrmContServAss::btpRepClieAfterPesq(QObject* /*sender*/) {
    dtsPadrao->edit();
    copyFields(*cdsServPres, *qryRepClie, {{"CDINTECLIE", "CDINTECLIE"}, {"NMINTCLIENTE", "NMINTECLIE"}});
}

// Number and version come together: until the proposal box is left on the data page, a change of the
// client no longer empties the proposal (boEdita off).
void TfrmContServAss::btpPropostaAfterPesq(QObject* /*sender*/) {
    dtsPadrao->edit();
    copyFields(*cdsServPres, *cdsProposta,
               {{"NRPROPOSKOV", "NRPROPOSKOV"}, {"NRVERPROPKOV", "NRVERPROPKOV"}});
    Cli_kov01500::boEdita = false;
}

void TfrmContServAss::btpTipoServAfterPesq(QObject* /*sender*/) {
    dtsPadrao->edit();
    copyFields(*cdsServPres, *cdsTipoServ,
               {{"CDTIPOSERV", "CDTIPOSERV"},
                {"NMTIPOSERV", "NMTIPOSERV"},
                {"NRSEQAGESERV", "NRSEQAGESERV"},
                {"NRSERVCONT", "NRSERVCONT"}});
}

// Each client's registration number in the format of its own person type.
QString TfrmContServAss::qryClienteNRINSJURCLIEGetText(const Field& field, bool display) const {
    if (!display)
        return field.asString();
    return EditMask(Consiste::PictPess(qryCliente->field(QStringLiteral("IDTPIJURCLIE")).asString()))
        .format(field.asString());
}

} // namespace csa

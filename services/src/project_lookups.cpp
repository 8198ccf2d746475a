#include "csa/contracts/calls.h"
#include "csa/forms/box_color.h"
#include "csa/lib/consiste.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdbedit.h"
#include "lookup_support.h"

// Project and baseline of a CSA: every lookup goes to the server. The project gives the CSA its reference
// text, which is typed only for a CSA without project.
namespace csa {

namespace {

// The project code of the last project check or baseline search; "" when there was none or it found
// nothing.
QString checkedProject(RecordSet& vdProjeto) {
    return fieldText(vdProjeto, "CDPROJETO");
}

} // namespace

void TfrmContServAss::AtualizaProjetos() {
    calls::GetPesqProjeto(*netContServAss, this, fieldText(*cdsServPres, "CDCLIENTE"),
                          fieldText(*cdsServPres, "CDFUNC"), *cdsPesqProjeto);
    const QColor color = cdsPesqProjeto->isEmpty() ? normalWindowColor() : requiredEntryColor();
    inputControls().setInputColor(dbeCdProjeto, color);
    inputControls().setInputColor(dbeCdBaseLine, color);
}

void TfrmContServAss::btpProjetoBeforePesq(QObject* /*sender*/, bool& /*proceed*/) {
    calls::inEnvelope(this, BusyReading, [this] {
        if (Consiste::EmptyString(dbeCdCliente->value())) {
            dbeCdCliente->setFocus();
            Consiste::MensErro(msgPadrao.Msg(QStringLiteral("Clie_Inf")));
        }
        calls::GetPesqProjeto(*netContServAss, this, fieldText(*cdsServPres, "CDCLIENTE"),
                              fieldText(*cdsServPres, "CDFUNC"), *cdsPesqProjeto);
    });
}

// The pick shows the project's name; its reference and baselines come with the check on leaving the box.
void TfrmContServAss::btpProjetoAfterPesq(QObject* /*sender*/) {
    dtsPadrao->edit();
    copyFields(*cdsServPres, *cdsPesqProjeto,
               {{"CDFILIAL", "CDFILIAL"}, {"CDPROJETO", "CDPROJETO"}, {"NMPROJETO", "NMPROJETO"}});
}

void TfrmContServAss::dbeCdProjetoChange() {
    if (!dtsPadrao->isEditing())
        return;
    cdsServPres->field(QStringLiteral("NMPROJETO")).clear();
    cdsServPres->field(QStringLiteral("NRBASELINEPR")).setAsString(QString());
    cdsServPres->field(QStringLiteral("DSREFERENCIA")).setAsString(QString());
    dbeReferencia->setEnabled(Consiste::EmptyString(dbeCdProjeto->text()));
}

void TfrmContServAss::dbeCdProjetoExit() {
    if (dtsPadrao->isEditing())
        vd_Projeto();
}

// The code is used as typed. A project with a single baseline fills it; with none or several the
// baseline stays as the change rule left it.
void TfrmContServAss::vd_Projeto() {
    if (Consiste::EmptyString(fieldText(*cdsServPres, "CDPROJETO")))
        return;
    checkOnDataPage(dbeCdProjeto, false, [this] {
        calls::GetVdProjeto(*netContServAss, this, fieldText(*cdsServPres, "CDPROJETO"),
                            fieldText(*cdsServPres, "CDCLIENTE"), fieldText(*cdsServPres, "CDFUNC"),
                            *cdsVdProjeto, *cdsPesqBaseline);
        if (cdsVdProjeto->isEmpty())
            Consiste::MensErro(msgPadrao.Msg(QStringLiteral("prj_n_cad")));
        // The reference holds 50 characters: a longer name keeps its first 50.
        copyFields(*cdsServPres, *cdsVdProjeto,
                   {{"CDFILIAL", "CDFILIAL"}, {"NMPROJETO", "NMPROJETO"}, {"DSREFERENCIA", "NMPROJETO"}});
        if (cdsPesqBaseline->recordCount() == 1)
            copyFields(*cdsServPres, *cdsPesqBaseline, {{"NRBASELINEPR", "NRBASELINEPR"}});
    });
}

// The project is checked again first, so that the list holds the baselines of a project the client has.
void TfrmContServAss::btpBaseLineBeforePesq(QObject* /*sender*/, bool& /*proceed*/) {
    calls::inEnvelope(this, BusyReading, [this] {
        calls::GetVdProjeto(*netContServAss, this, fieldText(*cdsServPres, "CDPROJETO"),
                            fieldText(*cdsServPres, "CDCLIENTE"), fieldText(*cdsServPres, "CDFUNC"),
                            *cdsVdProjeto);
        calls::GetPesqBaseline(*netContServAss, this, checkedProject(*cdsVdProjeto), *cdsPesqBaseline);
    });
}

void TfrmContServAss::btpBaseLineAfterPesq(QObject* /*sender*/) {
    dtsPadrao->edit();
    copyFields(*cdsServPres, *cdsPesqBaseline, {{"NRBASELINEPR", "NRBASELINEPR"}});
}

void TfrmContServAss::dbeCdBaseLineExit() {
    if (dtsPadrao->isEditing())
        vd_baseline();
}

// Against the project of the last project check or baseline search, which in the usual order of entry is
// the record's project.
void TfrmContServAss::vd_baseline() {
    Field baseline = cdsServPres->field(QStringLiteral("NRBASELINEPR"));
    if (Consiste::EmptyString(baseline.asString()))
        return;
    checkOnDataPage(dbeCdBaseLine, false, [&] {
        baseline.setAsString(Consiste::Ajusta(baseline.asString(), 3));
        calls::GetVdBaseline(*netContServAss, this, checkedProject(*cdsVdProjeto), baseline.asString(),
                             *cdsVdBaseline);
        if (cdsVdBaseline->isEmpty())
            Consiste::MensErro(msgPadrao.Msg(QStringLiteral("base_n_cad")));
    });
}

} // namespace csa

/*
 * Keeps the menu marks and the detail data in step with the page on screen. A page change goes
 * through the base form first, then marks the menu entry, loads what the page needs and runs the
 * data source's state handler last. The loader reads one CsaKey at its start and passes its parts
 * to the server calls; the record state and the shared flag boCarregaHorario decide which blocks
 * run.
 */
#include "csa/contracts/calls.h"
#include "csa/data/datetime.h"
#include "csa/forms/page_control.h"
#include "csa/lib/consiste.h"
#include "csa/lib/tadoibquery.h"
#include "csa/module/module_state.h"
#include "csa/net/tnetconnection.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbedit.h"
#include "csa_key.h"
#include "switch_off.h"

#include <QLineEdit>
#include <QScopedValueRollback>

namespace csa {

namespace Main = Cli_kov01500;

void TfrmContServAss::pgcPadraoChange() {
    TfrmPadrao::pgcPadraoChange();
    marcaPaginaAtiva();
    CarregaPagina();
    dtsPadraoStateChange();
}

void TfrmContServAss::mnuDescricaoClick() {
    showPageFromMenu(tshDescricao);
}

void TfrmContServAss::marcaPaginaAtiva() {
    const QWidget* active = pgcPadrao->activePage();
    // Comparing each entry with the active page also unchecks the entry of the page just left.
    for (const auto& [entry, page] :
         {std::pair{mnuFolhaDados, tshFolhaDados}, std::pair{mnuFormulario, tshFormulario},
          std::pair{mnuAtividades, tshAtiv}, std::pair{mnuDescricao, tshDescricao}})
        entry->setChecked(page == active);
}

// The detail of the current CSA for the page on screen, in four blocks; a failed call ends the loader
// there, so the blocks after it keep what they showed. A CSA being inserted is not on the server yet: it
// starts with an empty description and no shift times.
void TfrmContServAss::CarregaPagina() {
    const QWidget* page = pgcPadrao->activePage();
    // Edit lets the description and shift-time blocks run from any page; Insert only makes them
    // start empty instead of asking the server.
    const bool edited = cdsServPres->state() == RecordSet::State::Edit;
    const bool inserted = cdsServPres->state() == RecordSet::State::Insert;
    const CsaKey key(*cdsServPres);

    // A description already being edited or inserted is not read again, so text typed there
    // survives a change of page.
    if ((page == tshDescricao || edited) && !isEditing(cdsDescServPres->state())) {
        if (inserted)
            novaDescricao();
        else
            calls::GetDescServPres(*netContServAss, this, key.C, key.N, key.D, key.E, key.F,
                                   *cdsDescServPres);
        dbeReferencia->setEnabled(Consiste::EmptyString(key.J));
    }
    if ((page == tshFormulario || edited) && Main::boCarregaHorario) {
        const SwitchOff loading(Main::boEdita);
        if (inserted)
            cdsHorario->loadPacket(DataPacket::fromRows(cdsHorario->fields(), {}));
        else
            calls::GetHorario(*netContServAss, this, key.E, key.F, key.C, key.N, key.D, *cdsHorario);
        MostraHorarios();
    }
    if (page == tshFormulario) {
        // Setting the mask further down changes the text of the client box, which runs the client
        // rule; with boEdita off that rule leaves the client's dependants alone.
        const SwitchOff loading(Main::boEdita);
        const QDate date = key.D.date();
        {
            // Showing the record's date is no change of it.
            const QScopedValueRollback<bool> showing(m_mostrandoData, true);
            depDtServico->setDate(date);
        }
        edtDiaSemana->setText(Consiste::NomeSemana(date));
        cdsServPres->field(QStringLiteral("NRINSJURCLIE"))
            .setEditMask(Consiste::PictPess(cdsServPres->field(QStringLiteral("IDTPIJURCLIE")).asString()));
    }
    if (page == tshAtiv)
        carregaListasAtividades(key.F, key.J, key.B);
}

void TfrmContServAss::carregaListasAtividades(const QString& F, const QString& J, const QString& B) {
    const QDate limit = depAtivFut->date();
    calls::inEnvelope(this, BusyReading, [&] {
        // Without a valid date in depAtivFut the call receives a null QDateTime as its limit.
        calls::GetAtivProj(*netContServAss, this, F, J, B, limit.isValid() ? wallClock(limit) : QDateTime(),
                           *cdsAtivProj);
        const CsaKey key(*cdsServPres);
        calls::GetAtivCSA(*netContServAss, this, key.E, key.D, key.F, key.C, key.N, *cdsAtivCSA);
    });
    // Closed first so that opening runs the query again.
    qryAtivGer->Close();
    qryAtivGer->Open();
}

} // namespace csa

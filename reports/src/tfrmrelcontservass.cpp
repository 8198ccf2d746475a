/*
 * Builds the report dialog and governs its life. The constructor creates the audit boxes, record
 * sets and messages, then hooks the report component so that parameters are filled before a query
 * and each output is recorded afterwards. FormCreate opens the server connection and FormClose
 * closes it. The chosen report decides whether the audit period can be edited, a choice applied
 * again on every activation. CriaRelContServAss is the entry point and relies on the module's
 * boIdCriado flag, which FormClose clears.
 */
#include "csa/reports/tfrmrelcontservass.h"

#include "csa/contracts/layouts.h"
#include "csa/data/recordset.h"
#include "csa/forms/box_color.h"
#include "csa/forms/create_form.h"
#include "csa/forms/host_frame.h"
#include "csa/module/module_state.h"
#include "csa/net/tnetconnection.h"
#include "csa/report/treportdesignerdialog.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/tdatasource.h"
#include "csa/widgets/tdateeditplus.h"

#include <QApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace csa {

namespace {

// The form layout places the label beside its box; the caller keeps the returned pointer, while
// the parent widget owns the box.
TDateEditPlus* addDateBox(QFormLayout* form, QWidget* parent, const QString& name, QLabel* label) {
    auto* box = new TDateEditPlus(parent);
    box->setObjectName(name);
    box->setWeekDays({QStringLiteral("Domingo"), QStringLiteral("Segunda"), QStringLiteral("Terça"),
                      QStringLiteral("Quarta"), QStringLiteral("Quinta"), QStringLiteral("Sexta"),
                      QStringLiteral("Sábado")});
    box->setValidDateColor(Qt::blue);
    label->setBuddy(box);
    form->addRow(label, box);
    return box;
}

} // namespace

TfrmRelContServAss::TfrmRelContServAss(QWidget* parent)
    : TfrmDadosGerRel(parent)
    , netRelContServAss(new TNetConnection(QStringLiteral("KOV01500.rdmContServAss"), this)) {
    setObjectName(QStringLiteral("frmRelContServAss"));
    setWindowTitle(QStringLiteral("Relatório de Controle de Serviços Associados"));
    lblCodTela->setText(QStringLiteral("KOV01502"));
    lblCodRel->setText(QStringLiteral("KOV015"));
    netRelContServAss->setObjectName(QStringLiteral("netRelContServAss"));
    netRelContServAss->setThrowException(false);
    // The audit boxes must exist before the exit signals are connected and before
    // setAuditPeriodEnabled touches them, as their pointers are set only here.
    createAuditPeriod();
    createRecordSets();
    createMessages();
    // Both hooks capture this, so they may run only while the dialog exists.
    rpddPadrao->beforeGetQueryParams = [this](ReportParams& params) {
        rpddPadraoBeforeGetQueryParams(params);
    };
    rpddPadrao->afterOutput = [this](const ReportOutput& output) { recordOutput(output); };
    connect(depDtIniAud, &TEdit::exited, this, &TfrmRelContServAss::depDtIniAudExit);
    connect(depDtFinAud, &TEdit::exited, this, &TfrmRelContServAss::depDtFinAudExit);
    // The period starts disabled; FormActivate then sets it according to the report selected.
    setAuditPeriodEnabled(false);
}

void TfrmRelContServAss::createAuditPeriod() {
    auto* layout = new QVBoxLayout(panDados);
    layout->setContentsMargins(0, 0, 0, 0);
    grbAuditoria = new QGroupBox(QStringLiteral("Data de Auditoria"), panDados);
    grbAuditoria->setObjectName(QStringLiteral("grbAuditoria"));
    auto* form = new QFormLayout(grbAuditoria);
    lblDtIniAud = new QLabel(QStringLiteral("Data Inicial"), grbAuditoria);
    lblDtIniAud->setObjectName(QStringLiteral("lblDtIniAud"));
    depDtIniAud = addDateBox(form, grbAuditoria, QStringLiteral("depDtIniAud"), lblDtIniAud);
    lblDtFinAud = new QLabel(QStringLiteral("Data Final"), grbAuditoria);
    lblDtFinAud->setObjectName(QStringLiteral("lblDtFinAud"));
    depDtFinAud = addDateBox(form, grbAuditoria, QStringLiteral("depDtFinAud"), lblDtFinAud);
    layout->addWidget(grbAuditoria);
}

void TfrmRelContServAss::createRecordSets() {
    // From one name such as OrdFatu this makes the set cdsOrdFatu and the source dtsOrdFatu. The
    // source must be named before addDataSource, because the set is registered with the report
    // component under that name. The dialog is the parent of both objects and deletes them with
    // itself.
    const auto addSet = [this](const QString& name, const FieldDefs& fields, TDataSource*& source) {
        auto* set = new RecordSet(QStringLiteral("cds") + name, fields, this);
        source = new TDataSource(set, this);
        source->setObjectName(QStringLiteral("dts") + name);
        rpddPadrao->addDataSource(source->objectName(), set);
        return set;
    };
    cdsOrdFatu = addSet(QStringLiteral("OrdFatu"), layouts::cdsOrdFatu(), dtsOrdFatu);
    cdsHrTrab = addSet(QStringLiteral("HrTrab"), layouts::cdsHrTrab(), dtsHrTrab);
    cdsAvaliacao = addSet(QStringLiteral("Avaliacao"), layouts::cdsAvaliacao(), dtsAvaliacao);
    cdsRelServPres = addSet(QStringLiteral("RelServPres"), layouts::cdsRelServPres(), dtsRelServPres);
    cdsPeriodo = addSet(QStringLiteral("Periodo"), layouts::cdsPeriodo(), dtsPeriodo);
}

void TfrmRelContServAss::createMessages() {
    // Each line is a key, a bar and the text. The date checks look their messages up by these
    // keys, so a key changed here must change there too.
    msgPadrao.addLines({
        QStringLiteral("Arq_Rel_Err|O arquivo contendo a definição do relatório de código '%s' não foi "
                       "encontrado no diretório '%s'."),
        QStringLiteral("NovoCaption|Título do relatório"),
        QStringLiteral("NovoPrompt|Informe o título do relatório:"),
        QStringLiteral("VD_TRAD|Validando tradução de relatórios"),
        QStringLiteral("DTINI_INF|Data inicial deve ser informada."),
        QStringLiteral("DTFIN_INF|Data final deve ser informada."),
        QStringLiteral("DT_INV| não é uma data válida."),
        QStringLiteral("DTINI_>_DTFIN|Data inicial deve ser menor ou igual a data final."),
    });
}

// The connection opens here and not in the constructor, so a dialog that is merely constructed has
// no open connection yet.
void TfrmRelContServAss::FormCreate() {
    TfrmDadosGerRel::FormCreate();
    netRelContServAss->open();
}

void TfrmRelContServAss::FormActivate() {
    TfrmDadosGerRel::FormActivate();
    // The selected report may already be set when the dialog appears, so the audit state is
    // derived again without waiting for a change.
    cbbReportNamesChange();
}

// Clearing boIdCriado makes the next CriaRelContServAss build a new dialog even if the old pointer
// is not null yet. The action is set last so that Free prevails over whatever the base class
// chose.
void TfrmRelContServAss::FormClose(CloseAction& action) {
    TfrmDadosGerRel::FormClose(action);
    Cli_kov01502::boIdCriado = false;
    netRelContServAss->close();
    action = CloseAction::Free;
}

void TfrmRelContServAss::setAuditPeriodEnabled(bool enabled) {
    // The casts give all the list's elements one pointer type, without which the loop over a
    // braced list does not compile.
    for (QWidget* control : {static_cast<QWidget*>(grbAuditoria), static_cast<QWidget*>(depDtIniAud),
                             static_cast<QWidget*>(depDtFinAud), static_cast<QWidget*>(lblDtIniAud),
                             static_cast<QWidget*>(lblDtFinAud)})
        control->setEnabled(enabled);
    // The colour is set apart from the enabled state, so both must change together here.
    const QColor color = enabled ? requiredEntryColor() : buttonFaceColor();
    setBoxColor(depDtIniAud, color);
    setBoxColor(depDtFinAud, color);
}

void TfrmRelContServAss::cbbReportNamesChange() {
    const QString fileName = reportFileName();
    // lblCodRel is set to KOV015, so its first six characters plus 06.QR2 give KOV01506.QR2, the
    // same name as the literal. The literal keeps the audit report recognised if the label's text
    // changes. The comparison is case-sensitive, and an empty file name never counts as the audit
    // report.
    const bool audit =
        !fileName.isEmpty() && (fileName == lblCodRel->text().left(6) + QStringLiteral("06.QR2") ||
                                fileName == QLatin1String("KOV01506.QR2"));
    setAuditPeriodEnabled(audit);
}

void Cli_kov01502::CriaRelContServAss() {
    // A cleared flag or a null pointer is enough to create a new dialog; an existing one is shown
    // again as it is.
    if (!boIdCriado || !frmRelContServAss) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The main window owns the dialog if there is one, otherwise the host frame's owner does.
        QWidget* owner =
            Cli_kov01500::frmContServAss ? Cli_kov01500::frmContServAss.data() : HostFrame::owner();
        createForm(frmRelContServAss, owner);
        boIdCriado = true;
        boGetData = false;
        QApplication::restoreOverrideCursor();
    }
    TfrmRelContServAss* dialog = frmRelContServAss;
    // Only the minimized and maximized bits are cleared; other window state bits are kept.
    dialog->setWindowState(dialog->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    // exec returns once the dialog has closed, so the caller waits here.
    dialog->exec();
}

} // namespace csa

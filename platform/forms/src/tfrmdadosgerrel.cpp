/*
 * Lets the user pick a report from a list and preview, print or design it, with the work on
 * definitions done by rpddPadrao. FormCreate fills the environment and the list; the first six
 * characters of lblCodRel and the chosen entry's code make the file name that the button handlers
 * pass on. When the list is empty, the design button creates a first definition instead. The
 * handlers of the list and of these three buttons run inside guard and give up by throwing.
 */
#include "csa/forms/tfrmdadosgerrel.h"

#include "csa/lib/consiste.h"
#include "csa/lib/guard.h"
#include "csa/lib/orvane.h"
#include "csa/report/report_folder.h"
#include "csa/report/treportdesignerdialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QSaveFile>
#include <QStyle>
#include <QToolButton>

namespace csa {

namespace {

// The catalog's texts take their values in the classic way: each "%s" in turn.
QString withValues(QString text, const QStringList& values) {
    // Each value replaces the first "%s" still in the text: "%s em %s" with "01" and "/rel"
    // becomes "01 em /rel". Values left over when no "%s" remains are ignored.
    for (const QString& value : values) {
        const qsizetype at = text.indexOf(QLatin1String("%s"));
        if (at < 0)
            break;
        text.replace(at, 2, value);
    }
    return text;
}

// A new definition: the title in the header, the page "n de m" in the footer, nothing else.
QByteArray newDefinition(const QString& title) {
    QString quoted = title;
    // Backslashes are doubled first. In the other order the backslash put before a quote would be
    // doubled too, and the quote would end the title early: a"b must become a\"b, not a\\"b.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QStringLiteral("report title=\"%1\"\n"
                          "page size=a4 orientation=portrait margins=15,12,15,12\n"
                          "font family=\"Liberation Sans\" size=9\n\n"
                          "band kind=pageheader height=14\n"
                          "text x=0 y=0 w=120 h=5 value=\"{company}\" style=bold\n"
                          "text x=120 y=0 w=60 h=5 value=\"{screen} - {report}\" align=right\n"
                          "text x=0 y=6 w=180 h=7 value=\"{title}\" style=bold size=13\n"
                          "line x1=0 y1=13.5 x2=180 y2=13.5\n\n"
                          "band kind=pagefooter height=6\n"
                          "line x1=0 y1=0.5 x2=180 y2=0.5\n"
                          "text x=0 y=1 w=90 h=5 value=\"Emitido em {today} {now}\"\n"
                          "text x=90 y=1 w=90 h=5 value=\"Página {page} de {pages}\" align=right\n")
        .arg(quoted)
        .toUtf8();
}

} // namespace

TfrmDadosGerRel::TfrmDadosGerRel(QWidget* parent)
    : ModalForm(parent)
    , rpddPadrao(new TReportDesignerDialog(this)) {
    setObjectName(QStringLiteral("frmDadosGerRel"));
    rpddPadrao->setObjectName(QStringLiteral("rpddPadrao"));
    auto* reports = new QWidget(this);
    reports->setObjectName(QStringLiteral("panRelatorios"));
    auto* row = new QHBoxLayout(reports);
    row->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("Relatório"), reports);
    caption->setObjectName(QStringLiteral("lblRelatorio"));
    row->addWidget(caption);
    cbbReportNames = new QComboBox(reports);
    cbbReportNames->setObjectName(QStringLiteral("cbbReportNames"));
    cbbReportNames->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    caption->setBuddy(cbbReportNames);
    row->addWidget(cbbReportNames, 1);
    lblCodRel = new QLabel(reports);
    lblCodRel->setObjectName(QStringLiteral("lblCodRel"));
    row->addWidget(lblCodRel);
    // ModalForm built this layout as a QVBoxLayout, so the cast holds. Index 0 puts the report row
    // above panDados.
    static_cast<QBoxLayout*>(layout())->insertWidget(0, reports);

    const auto icon = [this](QStyle::StandardPixmap pixmap) { return style()->standardIcon(pixmap); };
    sbtVisualizar = addCommandButton(QStringLiteral("sbtVisualizar"), QStringLiteral("&Visualizar"),
                                     icon(QStyle::SP_FileDialogContentsView));
    sbtImprimir = addCommandButton(QStringLiteral("sbtImprimir"), QStringLiteral("&Imprimir"),
                                   QIcon::fromTheme(QStringLiteral("document-print")));
    sbtDesenhar = addCommandButton(QStringLiteral("sbtDesenhar"), QStringLiteral("&Desenhar"),
                                   icon(QStyle::SP_FileDialogDetailedView));
    sbtFechar = addCommandButton(QStringLiteral("sbtFechar"), QStringLiteral("&Fechar"),
                                 icon(QStyle::SP_DialogCloseButton));

    // The activated signal comes only from a choice by the user. Code that selects an entry with
    // setCurrentIndex has to call cbbReportNamesChange itself, as newReport does.
    connect(cbbReportNames, &QComboBox::activated, this,
            [this] { guard([this] { cbbReportNamesChange(); }); });
    connect(sbtVisualizar, &QToolButton::clicked, this, [this] { guard([this] { sbtVisualizarClick(); }); });
    connect(sbtImprimir, &QToolButton::clicked, this, [this] { guard([this] { sbtImprimirClick(); }); });
    connect(sbtDesenhar, &QToolButton::clicked, this, [this] { guard([this] { sbtDesenharClick(); }); });
    // Goes through reject to ModalForm::done, so FormClose runs for this button as well.
    connect(sbtFechar, &QToolButton::clicked, this, &QDialog::reject);
    updateCommands();
}

// Reads lblCodTela and, through fillReportList, lblCodRel, so both labels need their texts before
// this call.
void TfrmDadosGerRel::FormCreate() {
    rpddPadrao->environment.company = report::companyName();
    rpddPadrao->environment.screen = lblCodTela->text();
    rpddPadrao->environment.operatorCode = Orvane::Operador();
    fillReportList();
}

void TfrmDadosGerRel::addReport(const QString& name, const QString& code) {
    cbbReportNames->addItem(name, code);
    updateCommands();
}

void TfrmDadosGerRel::fillReportList() {
    // The selection is remembered by code, not by position, and has to be read before clear
    // empties the list.
    const QString selected = reportCode();
    cbbReportNames->clear();
    for (const report::DefinitionEntry& entry :
         report::findDefinitions(rpddPadrao->folder(), lblCodRel->text().left(6)))
        cbbReportNames->addItem(entry.title, entry.code);
    const int index = cbbReportNames->findData(selected);
    // Falls back to the first entry when the remembered code is no longer in the list, and to -1,
    // no selection, when the list is empty.
    cbbReportNames->setCurrentIndex(index >= 0 ? index : (cbbReportNames->count() > 0 ? 0 : -1));
    updateCommands();
}

// Only preview and print depend on the list. The design button stays enabled, since with an empty
// list it is the way to a first report.
void TfrmDadosGerRel::updateCommands() {
    const bool any = cbbReportNames->count() > 0;
    sbtVisualizar->setEnabled(any);
    sbtImprimir->setEnabled(any);
}

QString TfrmDadosGerRel::reportCode() const {
    return cbbReportNames->currentData().toString();
}

// With lblCodRel starting "ABC123" and the entry's code "07" the name is "ABC12307.QR2". It is
// empty when nothing is selected, which existingReportFile turns into Abort.
QString TfrmDadosGerRel::reportFileName() const {
    if (cbbReportNames->currentIndex() < 0)
        return {};
    return lblCodRel->text().left(6) + reportCode() + QStringLiteral(".QR2");
}

QString TfrmDadosGerRel::existingReportFile() {
    const QString fileName = reportFileName();
    if (fileName.isEmpty())
        throw Abort();
    if (rpddPadrao->definitionPath(fileName).isEmpty())
        Consiste::MensErro(withValues(msgPadrao.Msg(QStringLiteral("Arq_Rel_Err")),
                                      {reportCode(), QDir::toNativeSeparators(rpddPadrao->folder())}));
    return fileName;
}

void TfrmDadosGerRel::sbtVisualizarClick() {
    rpddPadrao->preview(existingReportFile(), this);
}

void TfrmDadosGerRel::sbtImprimirClick() {
    rpddPadrao->print(existingReportFile(), this);
}

void TfrmDadosGerRel::sbtDesenharClick() {
    if (cbbReportNames->count() == 0) {
        newReport();
        return;
    }
    // A true result means the list is read again, so that it shows the titles as they now stand in
    // the definitions.
    if (rpddPadrao->design(existingReportFile(), this))
        fillReportList();
}

void TfrmDadosGerRel::newReport() {
    bool ok = false;
    const QString title =
        QInputDialog::getText(this, msgPadrao.Msg(QStringLiteral("NovoCaption")),
                              msgPadrao.Msg(QStringLiteral("NovoPrompt")), QLineEdit::Normal, QString(), &ok)
            .trimmed();
    // A cancelled prompt and a title of blanks only both end here, before any file is touched.
    if (!ok || title.isEmpty())
        return;
    const QString prefix = lblCodRel->text().left(6);
    int number = 1;
    // Looks for the lowest free number, padded to two digits: with 01 and 02 taken it stops at 3,
    // giving "03". Reaching 100 means that 01 to 99 are all in use.
    while (number < 100 &&
           !rpddPadrao->definitionPath(prefix + QStringLiteral("%1.QR2").arg(number, 2, 10, QLatin1Char('0')))
                .isEmpty())
        ++number;
    if (number == 100)
        throw Error(
            QStringLiteral("Não há código livre para um novo relatório em %1.").arg(rpddPadrao->folder()));
    const QString code = QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
    const QString path = QDir(rpddPadrao->folder()).filePath(prefix + code + QStringLiteral(".QR2"));
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves no half definition under the final name.
    QSaveFile file(path);
    // The order counts: the folder has to exist before open, and each later step runs only if the
    // one before it succeeded.
    if (!QDir().mkpath(rpddPadrao->folder()) || !file.open(QIODevice::WriteOnly) ||
        file.write(newDefinition(title)) < 0 || !file.commit())
        throw Error(QStringLiteral("Não foi possível criar \"%1\": %2")
                        .arg(QDir::toNativeSeparators(path), file.errorString()));
    // The new file must be in the list before its code can be selected, and reportFileName below
    // builds the name from that selection.
    fillReportList();
    cbbReportNames->setCurrentIndex(cbbReportNames->findData(code));
    cbbReportNamesChange();
    if (rpddPadrao->design(reportFileName(), this))
        fillReportList();
}

} // namespace csa

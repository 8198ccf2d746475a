#include "csa/forms/tfrmdadosgerrel.h"

#include "csa/lib/guard.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

namespace csa {

TfrmDadosGerRel::TfrmDadosGerRel(QWidget* parent)
    : ModalForm(parent) {
    setObjectName(QStringLiteral("frmDadosGerRel"));
    auto* reports = new QWidget(this);
    reports->setObjectName(QStringLiteral("panRelatorios"));
    auto* row = new QHBoxLayout(reports);
    row->setContentsMargins(0, 0, 0, 0);
    auto* caption = new QLabel(QStringLiteral("Relatório"), reports);
    caption->setObjectName(QStringLiteral("lblRelatorio"));
    row->addWidget(caption);
    cbbReportNames = new QComboBox(reports);
    cbbReportNames->setObjectName(QStringLiteral("cbbReportNames"));
    caption->setBuddy(cbbReportNames);
    row->addWidget(cbbReportNames, 1);
    lblCodRel = new QLabel(reports);
    lblCodRel->setObjectName(QStringLiteral("lblCodRel"));
    row->addWidget(lblCodRel);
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

    connect(cbbReportNames, &QComboBox::activated, this,
            [this] { guard([this] { cbbReportNamesChange(); }); });
    connect(sbtVisualizar, &QToolButton::clicked, this, [this] { guard([this] { sbtVisualizarClick(); }); });
    connect(sbtImprimir, &QToolButton::clicked, this, [this] { guard([this] { sbtImprimirClick(); }); });
    connect(sbtDesenhar, &QToolButton::clicked, this, [this] { guard([this] { sbtDesenharClick(); }); });
    connect(sbtFechar, &QToolButton::clicked, this, &QDialog::reject);
}

void TfrmDadosGerRel::addReport(const QString& name, const QString& code) {
    cbbReportNames->addItem(name, code);
}

QString TfrmDadosGerRel::reportCode() const {
    return cbbReportNames->currentData().toString();
}

QString TfrmDadosGerRel::reportFileName() const {
    if (cbbReportNames->currentIndex() < 0)
        return {};
    return lblCodRel->text().left(6) + reportCode() + QStringLiteral(".QR2");
}

} // namespace csa

/*
 * Completes the list page that the base window began: sets up the grid's columns, puts a splitter
 * between the list area and the audit observation, and adds the colour legend at the bottom. The
 * grid, the page with its layout and scbFolhaDados are used but not created here, so they must
 * exist before createListPage runs. The observation memo is bound to the same data source as the
 * reference box of the description page, so it follows the current CSA.
 */
#include "csa/services/legend_pictures.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/classic_pixels.h"
#include "csa/widgets/tdbgrid.h"
#include "csa/widgets/tdbmemo.h"
#include "grid_look.h"

#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace csa {

namespace {

constexpr int kObservationHeight = 130;
constexpr int kObservationHeaderHeight = 21;
constexpr int kLegendHeight = 23;

// Gives each column's field, title and width, in their initial order. The list export looks for
// IDSITSERVPREST by field name, to replace the pointer title and the code with readable text, so
// renaming that field here would leave the raw code in the exported file.
QList<GridColumn> serviceColumns() {
    // Column 1's title is the pointer of the classic symbol face.
    return {
        {QStringLiteral("IDSITSERVPREST"), QStringLiteral("\u25BA"), 21, {}},
        {QStringLiteral("IDRESUAUDITCSA"),
         QStringLiteral("Auditoria"),
         95,
         {QStringLiteral("Conforme"), QStringLiteral("Não - Conforme")}},
        {QStringLiteral("DTAUDITORIA"), QStringLiteral("Realização da Auditoria"), 0, {}},
        {QStringLiteral("DTSERVPREST"), QStringLiteral("Data"), 65, {}},
        {QStringLiteral("NMFUNC"), QStringLiteral("Funcionário"), 165, {}},
        {QStringLiteral("NMFANTCLIE"), QStringLiteral("Empresa"), 150, {}},
        {QStringLiteral("DSREFERENCIA"), QStringLiteral("Referência"), 155, {}},
        {QStringLiteral("PROPOSTA"), QStringLiteral("Proposta"), 86, {}},
        {QStringLiteral("DSREFEPROPOSKOV"), QStringLiteral("Referência da Proposta"), 162, {}},
        {QStringLiteral("NMTIPOSERV"), QStringLiteral("Serviço"), 162, {}},
        {QStringLiteral("NMPROJETO"), QStringLiteral("Projeto"), 280, {}},
        {QStringLiteral("NRSEQUCHT"), QStringLiteral("Nr. CHT"), 0, {}},
        {QStringLiteral("DTINCLUSAO"), QStringLiteral("Inclusão"), 330, {}},
    };
}

} // namespace

void TfrmContServAss::createListPage() {
    dbgPadrao->setColumns(serviceColumns());
    dbgPadrao->setColumnLines(true);
    dbgPadrao->setResizableColumns(true);
    dbgPadrao->setShowGrid(true);
    dbgPadrao->setTabKeyNavigation(true);
    // The current CSA has to stay recognisable while the user types in the observation below the
    // list.
    keepSelectionVisible(dbgPadrao);

    Panel1 = new QWidget(tshFolhaDados);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* observation = new QVBoxLayout(Panel1);
    observation->setContentsMargins(0, 0, 0, 0);
    observation->setSpacing(0);
    panObserva = new QWidget(Panel1);
    panObserva->setObjectName(QStringLiteral("panObserva"));
    panObserva->setFixedHeight(px(kObservationHeaderHeight));
    auto* header = new QHBoxLayout(panObserva);
    header->setContentsMargins(4, 0, 4, 0);
    Label1 = new QLabel(QStringLiteral("Observação sobre a Auditoria"), panObserva);
    Label1->setObjectName(QStringLiteral("Label1"));
    makeBold(Label1);
    header->addWidget(Label1);
    observation->addWidget(panObserva);
    dbmObservAudit = new TDBMemo(Panel1);
    dbmObservAudit->setObjectName(QStringLiteral("dbmObservAudit"));
    dbmObservAudit->setMaxLength(2000);
    dbmObservAudit->setDataSource(dtsPadrao);
    dbmObservAudit->setDataField(QStringLiteral("DSOBSAUDITCSA"));
    observation->addWidget(dbmObservAudit);

    // The cast is unchecked: the page's layout must be a QVBoxLayout.
    auto* page = static_cast<QVBoxLayout*>(tshFolhaDados->layout());
    // scbFolhaDados leaves the page's layout before the splitter takes it over as a child; the
    // splitter then fills its place in the layout.
    page->removeWidget(scbFolhaDados);
    Splitter1 = new QSplitter(Qt::Vertical, tshFolhaDados);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(3);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->addWidget(scbFolhaDados);
    Splitter1->addWidget(Panel1);
    // When the window grows, the extra height goes to the upper part and the observation keeps its
    // own. The user can still drag the handle, but cannot collapse either part to nothing.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    // These are starting proportions rather than fixed heights: the splitter shares out the height
    // it really has in the ratio 400 to 130.
    Splitter1->setSizes({px(400), px(kObservationHeight)});
    page->addWidget(Splitter1, 1);
    // Creates panLegenda, so it has to come before the line that adds the panel to the layout.
    createLegend();
    page->addWidget(panLegenda);
}

void TfrmContServAss::createLegend() {
    panLegenda = new QFrame(tshFolhaDados);
    panLegenda->setObjectName(QStringLiteral("panLegenda"));
    panLegenda->setFrameShape(QFrame::NoFrame);
    panLegenda->setFixedHeight(px(kLegendHeight));
    // Makes one picture with its caption and stores both in the members passed by reference. Left
    // positions are given in classic pixels and go through px, while a picture keeps its own size.
    const auto add = [this](const QString& imageName, LegendPicture kind, int imageLeft,
                            const QString& captionName, const QString& caption, int captionLeft,
                            QLabel*& image, QLabel*& label) {
        const QPixmap picture = legendPicture(kind);
        image = new QLabel(panLegenda);
        image->setObjectName(imageName);
        image->setPixmap(picture);
        // Centres the picture by hand, as the panel has no layout. Where px leaves numbers
        // unchanged, a disc 17 high in the strip of 23 stands at (23 - 17) / 2 = 3.
        image->setGeometry(px(imageLeft), (px(kLegendHeight) - picture.height()) / 2, picture.width(),
                           picture.height());
        label = new QLabel(caption, panLegenda);
        label->setObjectName(captionName);
        makeBold(label);
        // The label must be sized after it turns bold and before its height is read for centring;
        // otherwise the caption could be cut off or sit at the wrong height.
        label->adjustSize();
        label->move(px(captionLeft), (px(kLegendHeight) - label->height()) / 2);
    };
    // The left positions are absolute, so a longer caption or a wider picture means moving the
    // entries after it. Here the disc runs from 8 to 25 and its caption starts at 32, before px is
    // applied.
    add(QStringLiteral("imgVerde"), LegendPicture::Pendente, 8, QStringLiteral("lblPendente"),
        QStringLiteral("CSA Pendente"), 32, imgVerde, lblPendente);
    add(QStringLiteral("imgAmarelo"), LegendPicture::Confirmada, 178, QStringLiteral("lblConfirmada"),
        QStringLiteral("CSA Confirmada"), 200, imgAmarelo, lblConfirmada);
    add(QStringLiteral("imgVermelho"), LegendPicture::CHTGerada, 347, QStringLiteral("lblCHTGerada"),
        QStringLiteral("CSA com CHT Gerada"), 367, imgVermelho, lblCHTGerada);
    add(QStringLiteral("imgConforme"), LegendPicture::Conforme, 531, QStringLiteral("lblConfirma"),
        QStringLiteral("Conforme"), 551, imgConforme, lblConfirma);
    add(QStringLiteral("imgCancela"), LegendPicture::NaoConforme, 640, QStringLiteral("lblCancela"),
        QStringLiteral("Não - conforme"), 659, imgCancela, lblCancela);
}

} // namespace csa

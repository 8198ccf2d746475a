/*
 * Builds the widgets of the activities page: an option bar on top, and below it a vertical
 * splitter. The splitter's upper pane holds the project and general lists side by side, its lower
 * pane the activities of the CSA. The page control and the three data sources must exist before
 * this runs, because the widgets receive them here. No handlers are connected in this code.
 */
#include "csa/forms/page_control.h"
#include "csa/services/tfrmcontservass.h"
#include "csa/widgets/classic_pixels.h"
#include "csa/widgets/tdateeditplus.h"
#include "csa/widgets/tdbgrid.h"
#include "grid_look.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace csa {

namespace {

// Layout sizes before scaling; each goes through px() where it is used.
constexpr int kOptionBarHeight = 31;
constexpr int kUpperBandHeight = 161;
constexpr int kGeneralListWidth = 282;

// A read-only list that selects whole rows.
TDBGrid* activityGrid(QWidget* parent, const QString& name, TDataSource* source,
                      const QList<GridColumn>& columns) {
    auto* grid = new TDBGrid(parent);
    grid->setObjectName(name);
    grid->setDataSource(source);
    grid->setColumns(columns);
    grid->setRowSelect(true);
    grid->setResizableColumns(true);
    grid->setColumnLines(true);
    keepSelectionVisible(grid);
    return grid;
}

// A list under its bold title.
QWidget* titled(QWidget* parent, const QString& name, QLabel*& title, const QString& caption, QWidget* list) {
    // The label is created here and handed back through the reference, so the caller's member is
    // set only after this call.
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    title = new QLabel(caption, panel);
    makeBold(title);
    layout->addWidget(title);
    // The list was created under another parent; from here on the panel owns it and deletes it.
    list->setParent(panel);
    // The stretch of 1 gives the list all the height the title leaves.
    layout->addWidget(list, 1);
    return panel;
}

} // namespace

void TfrmContServAss::createActivitiesPage() {
    tshAtiv = new QWidget(pgcPadrao);
    tshAtiv->setObjectName(QStringLiteral("tshAtiv"));
    auto* page = new QVBoxLayout(tshAtiv);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    panAtivFut = new QWidget(tshAtiv);
    panAtivFut->setObjectName(QStringLiteral("panAtivFut"));
    panAtivFut->setFixedHeight(px(kOptionBarHeight));
    auto* option = new QHBoxLayout(panAtivFut);
    option->setContentsMargins(6, 0, 6, 0);
    ckbAtivFut = new QCheckBox(QStringLiteral("Mostrar atividades futuras até"), panAtivFut);
    ckbAtivFut->setObjectName(QStringLiteral("ckbAtivFut"));
    option->addWidget(ckbAtivFut);
    depAtivFut = new TDateEditPlus(panAtivFut);
    depAtivFut->setObjectName(QStringLiteral("depAtivFut"));
    depAtivFut->setFixedWidth(px(100));
    // Starts disabled to match the check box, which starts unchecked.
    depAtivFut->setEnabled(false);
    option->addWidget(depAtivFut);
    // Takes the spare width, which keeps the check box and date box together on the left.
    option->addStretch();
    page->addWidget(panAtivFut);

    // The grids are created under the page because the splitters do not exist yet; titled() and
    // addWidget() move them to their final parents later.
    dbgAtivProj = activityGrid(tshAtiv, QStringLiteral("dbgAtivProj"), dtsAtivProj,
                               {{QStringLiteral("DSITCRONOPRJ"), {}, 273, {}},
                                {QStringLiteral("DTINIITCRPRJ"), {}, 92, {}},
                                {QStringLiteral("DTFINITCRPRJ"), {}, 77, {}},
                                {QStringLiteral("VRPERCONCPRJ"), {}, 66, {}}});
    dbgAtivGer = activityGrid(
        tshAtiv, QStringLiteral("dbgAtivGer"), dtsAtivGer,
        {{QStringLiteral("NMATIVGERALCSA"), {}, 176, {}}, {QStringLiteral("IDATIVGERALCSA"), {}, 82, {}}});
    dbgAtiv = activityGrid(tshAtiv, QStringLiteral("dbgAtiv"), dtsAtiv,
                           {{QStringLiteral("DSATIVCSA"), {}, 313, {}},
                            {QStringLiteral("DTHRINIAPROCSA"), {}, 0, {}},
                            {QStringLiteral("DTHRFIMAPROCSA"), {}, 0, {}},
                            {QStringLiteral("VRPERCCONCL"), {}, 0, {}},
                            {QStringLiteral("IDCSAFATURADA"), {}, 50, {}}});

    Splitter2 = new QSplitter(Qt::Horizontal, tshAtiv);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setHandleWidth(3);
    // Panes are numbered in the order they are added, project list 0 and general list 1, and the
    // stretch factors and sizes below rely on that order.
    Splitter2->addWidget(titled(Splitter2, QStringLiteral("panAtivProj"), lblAtivProj,
                                QStringLiteral("Atividades Projeto"), dbgAtivProj));
    QWidget* general = titled(Splitter2, QStringLiteral("panAtivGer"), lblAtivGer,
                              QStringLiteral("Atividades Gerais"), dbgAtivGer);
    Splitter2->addWidget(general);
    // When the window grows, the project list takes the extra width and the general list keeps its
    // own.
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
    // QSplitter treats these as proportions when they do not add up to its real width, so 568 and
    // 282 give the project list about two thirds.
    Splitter2->setSizes({px(568), px(kGeneralListWidth)});
    // The labels can be named only now, since titled() has just created them.
    lblAtivProj->setObjectName(QStringLiteral("lblAtivProj"));
    lblAtivGer->setObjectName(QStringLiteral("lblAtivGer"));

    Splitter3 = new QSplitter(Qt::Vertical, tshAtiv);
    Splitter3->setObjectName(QStringLiteral("Splitter3"));
    Splitter3->setHandleWidth(3);
    // Keeps either pane from being dragged down to nothing. Splitter2 keeps Qt's default, which
    // lets its lists collapse.
    Splitter3->setChildrenCollapsible(false);
    Splitter3->addWidget(Splitter2);
    Splitter3->addWidget(dbgAtiv);
    // Extra height goes to the CSA's activities, while the upper band stays at the height set
    // below until the user drags the handle.
    Splitter3->setStretchFactor(0, 0);
    Splitter3->setStretchFactor(1, 1);
    Splitter3->setSizes({px(kUpperBandHeight), px(240)});
    // The option bar has a fixed height, so the splitter fills the rest of the page.
    page->addWidget(Splitter3, 1);
}

} // namespace csa
